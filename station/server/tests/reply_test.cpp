// Reply decoding: key paths, result handling, startup tables, pruning.
#include <gtest/gtest.h>

#include "mirandol/server/offer.h"
#include "mirandol/server/reply.h"

using namespace mirandol::server;

namespace {

// The newlines and indentation leave whitespace text between elements, which the decoder must
// skip.
std::string soap(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
           "  <soap:Body>\n" +
           inner + "\n  </soap:Body>\n</soap:Envelope>\n";
}

// Passed to decodeReply as today. Prices whose tdat falls before this day are dropped in the
// pruning test.
const common::DateTime Today{2026, 12, 12, 0, 0, 0};

ReplyOutcome decode(RequestKind kind, const std::string& reply, ReplyRecords& records) {
    return decodeReply(kind, reply, records, Today);
}

}  // namespace

// Paths list element names joined by ';', and a path may start below the root, since R lies under
// soap:Body. Text comes back with entities and character references resolved: "&lt;&amp;&#65;"
// gives "<&A". An element written with start and end tags but no text gives "", while a
// self-closing one gives no value at all.
TEST(KeyPath, FindsDirectChildrenOnlyAndSeesEmptyTextAndWhitespace) {
    const std::string doc = soap(
        "<R><rslt>5</rslt><a><x>deep</x></a><x>direct</x>"
        "<empty></empty><selfclosed/><blank>  </blank><cdata><![CDATA[c]]></cdata>"
        "<ws>\n  <inner>v</inner></ws><!-- c --><z>&lt;&amp;&#65;</z></R>");
    const KeyPathScanner scanner(doc);
    EXPECT_EQ(scanner.lookup("R;x"), "direct");
    EXPECT_EQ(scanner.lookup("R;a;x"), "deep");
    EXPECT_EQ(scanner.lookup("R;empty"), "");
    EXPECT_EQ(scanner.lookup("R;selfclosed"), std::nullopt);
    EXPECT_EQ(scanner.lookup("R;blank"), "  ");
    EXPECT_EQ(scanner.lookup("R;cdata"), "");  // CDATA is not seen; the end tag ends it
    EXPECT_EQ(scanner.lookup("R;ws"), "\n  ");
    EXPECT_EQ(scanner.lookup("R;z"), "<&A");
    EXPECT_EQ(scanner.lookup("R;missing"), std::nullopt);
    EXPECT_EQ(scanner.lookup("soap:Body;R;rslt"), "5");  // a prefix is part of the name

    // Many paths in one pass give what separate scans give.
    const std::vector<std::string> paths = {"R;x", "R;selfclosed", "R;a;x", "R;empty", "R;z"};
    const auto together = scanner.lookup(paths);
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(together[i], scanner.lookup(paths[i]));
}

TEST(KeyPath, MalformedOrTruncatedDocumentsEndTheScan) {
    // The reader stops where the document stops being well-formed; what it
    // parsed in the same stretch is not delivered, so a short broken reply
    // yields nothing, and a long one what came well before the fault.
    EXPECT_EQ(KeyPathScanner("<R><rslt>1</rslt><oops").lookup("R;rslt"), std::nullopt);
    const std::string longBroken =
        "<R><rslt>1</rslt>" + std::string(4096, ' ') + "<x>2</x><y>3</z></R>";
    EXPECT_EQ(KeyPathScanner(longBroken).lookup("R;rslt"), "1");
    EXPECT_EQ(KeyPathScanner(longBroken).lookup("R;y"), std::nullopt);
    EXPECT_EQ(KeyPathScanner("<R><x>1</y></R>").lookup("R;z"), std::nullopt);
    EXPECT_EQ(KeyPathScanner("").lookup("R;rslt"), std::nullopt);
    // An undeclared entity makes the document not well-formed, so rslt is lost too.
    EXPECT_EQ(KeyPathScanner("<R><rslt>&bogus;</rslt></R>").lookup("R;rslt"), std::nullopt);
}

// The 35000-byte text may reach the scanner in pieces. Each piece must be joined, and every
// "&amp;" must resolve to "&".
TEST(KeyPath, LongTextWithEntitiesComesBackWhole) {
    std::string value;
    for (int i = 0; i < 5000; ++i) value += "ab&amp;";
    const std::string doc = "<R><v>" + value + "</v></R>";
    std::string expected;
    for (int i = 0; i < 5000; ++i) expected += "ab&";
    EXPECT_EQ(KeyPathScanner(doc).lookup("R;v"), expected);
}

// A non-numeric rslt counts as 0 and succeeds. A self-closing rslt, a prefixed reply element, or
// text that is not XML counts as missing and gives -13. A reply element nested deeper is still
// found. The info "&amp;amp;" is decoded twice, by the parser and again to "&".
TEST(ReplyHandling, ResultCodesAndMessages) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        int32_t result;
        const char* message;
    } cases[] = {
        {"accepted", soap("<qlPaycardSetStatusResult><rslt>0</rslt></qlPaycardSetStatusResult>"),
         true, 0, ""},
        {"refused",
         soap("<qlPaycardSetStatusResult><rslt>-3</rslt><info>PIN falsch &amp;amp; "
              "gesperrt</info></qlPaycardSetStatusResult>"),
         true, -3, "PIN falsch & gesperrt"},
        {"refused without info",
         soap("<qlPaycardSetStatusResult><rslt>-8</rslt></qlPaycardSetStatusResult>"), true, -8,
         ""},
        {"rslt not a number",
         soap("<qlPaycardSetStatusResult><rslt>abc</rslt></qlPaycardSetStatusResult>"), true, 0,
         ""},
        {"no rslt", soap("<qlPaycardSetStatusResult><info>x</info></qlPaycardSetStatusResult>"),
         false, -13, ""},
        {"rslt as empty-element tag",
         soap("<qlPaycardSetStatusResult><rslt/></qlPaycardSetStatusResult>"), false, -13, ""},
        {"prefixed reply element",
         soap("<q:qlPaycardSetStatusResult xmlns:q=\"urn:q\"><q:rslt>0</q:rslt>"
              "</q:qlPaycardSetStatusResult>"),
         false, -13, ""},
        {"reply element deeper down",
         soap("<wrap><qlPaycardSetStatusResult><rslt>2</rslt></qlPaycardSetStatusResult></wrap>"),
         true, 2, ""},
        {"not XML", "HTTP/1.1 oops", false, -13, ""},
    };
    for (const auto& c : cases) {
        ReplyRecords records;
        const ReplyOutcome out = decode(RequestKind::SetStatus, c.reply, records);
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
    }
}

// Dates with "T" and with a space both parse. nacn's "&amp;amp;apos;" becomes "&amp;apos;" in the
// parser, then "'" in the second decoding.
TEST(ProduceReply, FillsTheTicketAndDecodesTextsTwice) {
    const std::string reply = soap(
        "<qlPaycardProduceResult><rslt>81234</rslt><ticket>\n"
        "  <hotl>Hotel Post</hotl><lika>Saisonkarte</lika><reka>Erwachsene</reka>"
        "<akad></akad><vorn></vorn><nacn>O&amp;amp;apos;Hara</nacn><imaq>QL-81234</imaq>"
        "<imbc>0081234</imbc><imrf>0A1B2C</imrf><apid>300</apid><gsnr>4711</gsnr>"
        "<kanr>2</kanr><srnr>81234</srnr><bpbz>Kasse 1</bpbz><mdid>M1</mdid>"
        "<fdat>2026-12-24T00:00:00</fdat><tdat>2027-04-30 23:59:59</tdat><prei>299.5</prei>"
        "</ticket></qlPaycardProduceResult>");
    ReplyRecords records;
    records.produce.ticket.vorn = "stale";
    const ReplyOutcome out = decode(RequestKind::Produce, reply, records);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.result, 81234);
    const auto& t = records.produce.ticket;
    EXPECT_EQ(records.produce.rslt, 81234);
    EXPECT_EQ(t.hotl, "Hotel Post");
    EXPECT_EQ(t.vorn, "");  // start and end tag with nothing between: found, empty
    EXPECT_EQ(t.nacn, "O'Hara");
    EXPECT_EQ(t.imrf, "0A1B2C");
    EXPECT_EQ(t.apid, 300);
    EXPECT_EQ(t.gsnr, 4711);
    EXPECT_EQ(t.srnr, 81234);
    EXPECT_EQ(t.fdat.Iso(), "2026-12-24T00:00:00");
    EXPECT_EQ(t.tdat.Iso(), "2027-04-30T23:59:59");
    EXPECT_DOUBLE_EQ(t.prei, 299.5);
}

// A self-closing element supplies no value, so the earlier "kept" stays.
TEST(ProduceReply, EmptyElementTagKeepsTheValueAndRefusalReadsNothing) {
    ReplyRecords records;
    records.produce.ticket.vorn = "kept";
    decode(RequestKind::Produce,
           soap("<qlPaycardProduceResult><rslt>1</rslt><ticket><vorn/><nacn>N</nacn></ticket>"
                "</qlPaycardProduceResult>"),
           records);
    EXPECT_EQ(records.produce.ticket.vorn, "kept");
    EXPECT_EQ(records.produce.ticket.nacn, "N");

    // A negative rslt still reports ok with its info. Neither the ticket nor produce.rslt is read
    // from the refused reply.
    ReplyRecords refused;
    const ReplyOutcome out =
        decode(RequestKind::Produce,
               soap("<qlPaycardProduceResult><rslt>-5</rslt><info>Kontingent erschöpft</info>"
                    "<ticket><nacn>N</nacn></ticket></qlPaycardProduceResult>"),
               refused);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.result, -5);
    EXPECT_EQ(out.message, "Kontingent erschöpft");
    EXPECT_EQ(refused.produce.ticket.nacn, "");
    EXPECT_EQ(refused.produce.rslt, 0);
}

// Month 13 makes the conversion fail: ok is false and result is -1. Fields read before fdat are
// kept, and those after it stay at their defaults.
TEST(ProduceReply, ImpossibleDateFailsWithMinusOneAndKeepsEarlierValues) {
    ReplyRecords records;
    const ReplyOutcome out = decode(
        RequestKind::Produce,
        soap("<qlPaycardProduceResult><rslt>3</rslt><ticket><nacn>N</nacn>"
             "<fdat>2026-13-01T00:00:00</fdat><prei>5</prei></ticket></qlPaycardProduceResult>"),
        records);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result, -1);
    EXPECT_FALSE(out.message.empty());
    EXPECT_EQ(records.produce.ticket.nacn, "N");
    EXPECT_DOUBLE_EQ(records.produce.ticket.prei, 0);  // read after the date
}

// stat 7 maps to tsProducedNotCommitted, "12.50" becomes 12.5, the absent tdat stays zero and
// "&#252;" becomes "ü".
TEST(TicketInfoAndWhitelistReplies, FillTheirRecords) {
    ReplyRecords records;
    ReplyOutcome out = decode(
        RequestKind::TicketInfo,
        soap("<qlTicketInfoResult><rslt>0</rslt><srnr>4711</srnr><vmnr>1234</vmnr>"
             "<stat>7</stat><flag>2</flag><tznr>3</tznr><tpnr>1</tpnr><prei>12.50</prei>"
             "<fdat>2026-12-01T00:00:00</fdat><dat1>2026-11-30T09:15:00</dat1>"
             "<info>Depot</info><vorn>Eva</vorn><nacn>Gr&#252;n</nacn></qlTicketInfoResult>"),
        records);
    ASSERT_TRUE(out.ok);
    const TTIC& t = records.ticketInfo;
    EXPECT_EQ(t.srnr, 4711);
    EXPECT_EQ(t.vmnr, 1234);
    EXPECT_EQ(t.stat, tsProducedNotCommitted);
    EXPECT_EQ(t.flag, 2);
    EXPECT_DOUBLE_EQ(t.prei, 12.5);
    EXPECT_EQ(t.dat1.Iso(), "2026-11-30T09:15:00");
    EXPECT_TRUE(t.tdat.IsZero());
    EXPECT_EQ(t.info, "Depot");
    EXPECT_EQ(t.nacn, "Grün");

    out = decode(RequestKind::WhitelistEntry,
                 soap("<qlWhitelistResult><rslt>0</rslt><lfdn>991</lfdn><info>WL-991</info>"
                      "</qlWhitelistResult>"),
                 records);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(records.whitelist.lfdn, 991);
    EXPECT_EQ(records.whitelist.info, "WL-991");
}

// Values outside the known statuses, such as 8 and -1, get an empty name, like tsNotDefined.
TEST(TicketStatus, DisplayNames) {
    EXPECT_EQ(ticketStatusName(tsNotDefined), "");
    EXPECT_EQ(ticketStatusName(tsReNewed), "Karte neu");
    EXPECT_EQ(ticketStatusName(tsProducedNotCommitted), "nicht bestätigt");
    EXPECT_EQ(ticketStatusName(8), "");
    EXPECT_EQ(ticketStatusName(-1), "");
}

namespace {

// rslt is inserted as given, so tests can pass any text there.
std::string startupReply(const std::string& tables, const std::string& rslt = "0") {
    return soap("<qlPaycardStartupResult><rslt>" + rslt + "</rslt>" + tables +
                "</qlPaycardStartupResult>");
}

// The dates are inserted unchecked, so tests can supply malformed ones. The price is always 10.5.
std::string priceRow(int tznr, int tpnr, int lfdn, const char* fdat, const char* tdat) {
    return "<ROW><tznr>" + std::to_string(tznr) + "</tznr><tpnr>" + std::to_string(tpnr) +
           "</tpnr><lfdn>" + std::to_string(lfdn) + "</lfdn><fdat>" + fdat + "</fdat><tdat>" +
           tdat + "</tdat><prei>10.5</prei></ROW>";
}

}  // namespace

// PKT has two ROWs, and a later ROW overwrites only the fields it carries. Its second numr is
// ignored. name and kndn are decoded once, by the parser only, so "K&amp;amp;1" keeps "K&amp;1".
// The unknown XYZ table is skipped, and the self-closing tpbz reads as "".
TEST(StartupReply, ReadsEveryTable) {
    const std::string reply = startupReply(
        "<PKT><ROW><part>1</part><name>Tourismusverband Tal &amp; Berg</name>"
        "<mdud>2026-01-01T08:00:00</mdud><numr>1234</numr></ROW>"
        "<ROW><numr>99</numr><numr>98</numr></ROW></PKT>"
        "<PGS><ROW><cver>1.25</cver><opos>1</opos><xpos>-3</xpos><kndn>K&amp;amp;1</kndn>"
        "</ROW></PGS>"
        "<TCZ><ROW><tznr>1</tznr><tzbz>Tageskarte</tzbz><guld>1</guld></ROW>"
        "<ROW><tznr>2</tznr><tzbz>Saison</tzbz><guld>150</guld></ROW></TCZ>"
        "<TCP><ROW><tpnr>1</tpnr><tpbz>Erwachsene</tpbz></ROW><ROW><tpnr>2</tpnr>"
        "<tpbz/></ROW></TCP>"
        "<XYZ><ROW><tznr>9</tznr></ROW></XYZ>"
        "<TCT>" +
        priceRow(1, 1, 10, "2026-12-01T00:00:00", "2027-04-30T23:59:59") +
        priceRow(2, 2, 11, "2026-12-01 00:00:00", "2027-04-30 23:59:59") + "</TCT>");
    ReplyRecords records;
    const ReplyOutcome out = decode(RequestKind::Startup, reply, records);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.result, 0);
    const TProfile& p = records.profile;
    EXPECT_EQ(p.contact.part, 1);                              // kept from the first ROW
    EXPECT_EQ(p.contact.name, "Tourismusverband Tal & Berg");  // parser resolution only
    EXPECT_EQ(p.contact.numr, 99);                             // later ROW, first child
    EXPECT_EQ(p.contact.mdud.Iso(), "2026-01-01T08:00:00");
    EXPECT_DOUBLE_EQ(p.settings.cver, 1.25);
    EXPECT_EQ(p.settings.xpos, -3);
    EXPECT_EQ(p.settings.kndn, "K&amp;1");
    ASSERT_EQ(p.cardTypes.size(), 2u);
    EXPECT_EQ(p.cardTypes[1].tzbz, "Saison");
    ASSERT_EQ(p.personCategories.size(), 2u);
    EXPECT_EQ(p.personCategories[1].tpbz, "");
    ASSERT_EQ(p.prices.size(), 2u);
    EXPECT_EQ(p.prices[1].lfdn, 11);
    EXPECT_EQ(p.prices[1].tdat.Iso(), "2027-04-30T23:59:59");
    EXPECT_DOUBLE_EQ(p.prices[1].prei, 10.5);
}

// Every failure gives -13. "2026-12-01" lacks an hour, and 2026-02-30 is impossible. An rslt
// directly under Body is not the reply element. A short broken reply gets an empty message, while
// the long one, whose rslt arrived, gets the decoding text.
TEST(StartupReply, DecodingFailures) {
    struct Case {
        const char* name;
        std::string reply;
        int32_t result;
        const char* message;  // nullptr: any non-empty message
    } cases[] = {
        {"date part not a number",
         startupReply("<TCT>" + priceRow(1, 1, 1, "2026-12-01", "2027-01-01T00:00:00") + "</TCT>"),
         -13, nullptr},
        {"impossible date",
         startupReply("<TCT>" + priceRow(1, 1, 1, "2026-02-30T00:00:00", "2027-01-01T00:00:00") +
                      "</TCT>"),
         -13, nullptr},
        {"no result under the body",
         "<Envelope><Body><rslt>0</rslt><other/></Body>"
         "<qlPaycardStartupResult><rslt>0</rslt></qlPaycardStartupResult></Envelope>",
         -13, "Fehler beim Dekodieren der Seite!"},
        {"short and not well-formed", "<E><B><qlPaycardStartupResult><rslt>0</rslt><PKT></B></E>",
         -13, ""},
        {"not well-formed long after rslt",
         "<E><B><qlPaycardStartupResult><rslt>0</rslt>" + std::string(4096, ' ') + "<PKT></B></E>",
         -13, "Fehler beim Dekodieren der Seite!"},
    };
    for (const auto& c : cases) {
        ReplyRecords records;
        const ReplyOutcome out = decode(RequestKind::Startup, c.reply, records);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.result, c.result) << c.name;
        if (c.message)
            EXPECT_EQ(out.message, c.message) << c.name;
        else
            EXPECT_FALSE(out.message.empty()) << c.name;
    }
}

TEST(StartupReply, EncodingDeclarationPlaysNoPart) {
    // The body was taken as windows-1252 already; a declaration of another
    // encoding must not make the parser read the text again.
    std::string reply = startupReply("<PKT><ROW><name>Zürs</name></ROW></PKT>");
    // Only the 12-character encoding name in the declaration changes. The body bytes stay the
    // same.
    reply.replace(reply.find("windows-1252"), 12, "ISO-8859-5");
    ReplyRecords records;
    ASSERT_TRUE(decode(RequestKind::Startup, reply, records).ok);
    EXPECT_EQ(records.profile.contact.name, "Zürs");
}

// Today is 2026-12-12. A tdat of exactly 00:00:00 that day keeps the row, while 23:59:59 the day
// before drops it. Card type 2 and category 2 lose their only rows and go. Number 3 of each had no
// price row at all and stays.
TEST(StartupReply, PrunesPricesThatEndedBeforeToday) {
    const std::string reply = startupReply(
        "<TCZ><ROW><tznr>1</tznr></ROW><ROW><tznr>2</tznr></ROW><ROW><tznr>3</tznr></ROW></TCZ>"
        "<TCP><ROW><tpnr>1</tpnr></ROW><ROW><tpnr>2</tpnr></ROW><ROW><tpnr>3</tpnr></ROW></TCP>"
        "<TCT>" +
        priceRow(1, 1, 1, "2026-01-01T00:00:00", "2026-12-12T00:00:00") +  // ends today: stays
        priceRow(2, 2, 2, "2026-01-01T00:00:00", "2026-12-11T23:59:59") +  // yesterday: goes
        priceRow(1, 2, 3, "2026-01-01T00:00:00", "2026-11-30T00:00:00") +  // goes, type 1 stays
        "</TCT>");
    ReplyRecords records;
    ASSERT_TRUE(decode(RequestKind::Startup, reply, records).ok);
    const TProfile& p = records.profile;
    ASSERT_EQ(p.prices.size(), 1u);
    EXPECT_EQ(p.prices[0].lfdn, 1);
    // Type 2 lost its last price row; type 3 never had one and stays.
    ASSERT_EQ(p.cardTypes.size(), 2u);
    EXPECT_EQ(p.cardTypes[0].tznr, 1);
    EXPECT_EQ(p.cardTypes[1].tznr, 3);
    ASSERT_EQ(p.personCategories.size(), 2u);
    EXPECT_EQ(p.personCategories[0].tpnr, 1);
    EXPECT_EQ(p.personCategories[1].tpnr, 3);
}

// Only types with a price row are offered, so type 9 is left out. They are ordered by the sixth
// value (1, 1, 7, 150), then by number, so Tag A (3) comes before Tag B (4). index is the position
// in p.cardTypes.
TEST(Offer, CardTypesByValidityThenNumberCategoriesByName) {
    TProfile p;
    p.cardTypes = {{5, "Woche", "", 0, 0, 7, 0},
                   {2, "Saison", "", 0, 0, 150, 0},
                   {4, "Tag B", "", 0, 0, 1, 0},
                   {3, "Tag A", "", 0, 0, 1, 0},
                   {9, "ohne Preis", "", 0, 0, 0, 0}};
    p.personCategories = {{1, "Kinder", "", 0}, {2, "Erwachsene", "", 0}, {3, "leer", "", 0}};
    // tpnr is tznr % 2 + 1: types 5 and 3 give category 2, types 2 and 4 give 1. Category 3
    // ("leer") has no price and is not offered. The rest are sorted by name, and Kinder keeps
    // index 0.
    for (int tznr : {5, 2, 4, 3}) p.prices.push_back({tznr, tznr % 2 + 1, 0, 0, {}, {}, 0, 0});
    const auto types = offeredCardTypes(p);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].text, "Tag A");
    EXPECT_EQ(types[1].text, "Tag B");
    EXPECT_EQ(types[2].text, "Woche");
    EXPECT_EQ(types[3].text, "Saison");
    EXPECT_EQ(types[0].index, 3u);
    const auto categories = offeredPersonCategories(p);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].text, "Erwachsene");
    EXPECT_EQ(categories[1].text, "Kinder");
    EXPECT_EQ(categories[1].index, 0u);
    EXPECT_TRUE(offeredCardTypes(TProfile{}).empty());
}
