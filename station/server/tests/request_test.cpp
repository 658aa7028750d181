// Request envelopes, byte for byte.
#include <gtest/gtest.h>

#include "mirandol/server/wire.h"

using namespace mirandol::server;

namespace {

// The envelope prologue that every request shares. It has an XML declaration naming windows-1252,
// the SOAP namespaces, two-space indentation and CRLF after every line, so expected bodies can be
// compared byte for byte.
const std::string Head =
    "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\" ?>\r\n"
    "<soap:Envelope xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
    "  <soap:Body>\r\n"
    "    <pcard>\r\n";
const std::string Tail =
    "    </pcard>\r\n"
    "  </soap:Body>\r\n"
    "</soap:Envelope>\r\n";

// Puts one operation element between the shared head and tail; the element is already indented by
// four spaces and ends in CRLF.
std::string envelope(const std::string& operation) {
    return Head + operation + Tail;
}

// A produce request with the fields a paper sale writes. Fields not set here keep their
// RequestParams defaults, and those defaults decide whether the deposit and carrier children
// appear.
RequestParams produceParams() {
    RequestParams p;
    p.tznr = 3;
    p.tpnr = 1;
    // Prices are written with two decimals, so 12.5 becomes "12.50".
    p.prei = 12.5;
    p.pmod = 2;
    p.gesc = 1;
    p.akad = "Dr.";
    p.vorn = "Anna";
    // Checks the apostrophe's escaping: it appears as "&amp;apos;" in nacn.
    p.nacn = "O'Hara";
    // The parts are year, month, day, hour, minute and second, written as "2015-12-24T00:00:00".
    p.fdat = {2015, 12, 24, 0, 0, 0};
    return p;
}

}  // namespace

// With empty params, qlid and pinc become attributes of a self-closing element and no child is
// written.
TEST(Request, StartupHasNoChildren) {
    EXPECT_EQ(buildRequest(RequestKind::Startup, {}, 1234, "0815"),
              envelope("    <qlPaycardStartup qlid=\"1234\" pinc=\"0815\"/>\r\n"));
}

// Children follow a fixed order, tznr through fdat, each on its own line indented six spaces.
TEST(Request, PaperSaleWithoutDepositHasNoDepositOrCarrierChildren) {
    RequestParams p = produceParams();  // depf -1, chid 12
    EXPECT_EQ(buildRequest(RequestKind::Produce, p, 7, "1"),
              envelope("    <qlPaycardProduce qlid=\"7\" pinc=\"1\">\r\n"
                       "      <tznr>3</tznr>\r\n"
                       "      <tpnr>1</tpnr>\r\n"
                       "      <prei>12.50</prei>\r\n"
                       "      <pmod>2</pmod>\r\n"
                       "      <gesc>1</gesc>\r\n"
                       "      <akad>Dr.</akad>\r\n"
                       "      <vorn>Anna</vorn>\r\n"
                       "      <nacn>O&amp;apos;Hara</nacn>\r\n"
                       "      <fdat>2015-12-24T00:00:00</fdat>\r\n"
                       "    </qlPaycardProduce>\r\n"));
}

// Setting depf and chid appends depf, chid, dtsn and ckwl after fdat, in that order. The other
// checks use find, so only the changed lines are pinned.
TEST(Request, CardSaleWithDepositCarriesThemInOrder) {
    RequestParams p = produceParams();
    p.depf = 17;
    p.chid = 5;
    p.dtsn = "04A1B2C3";
    // true is written as "1"; false gives "0", as the whitelist case shows.
    p.ckwl = true;
    p.nacn = "Müller";
    // A negative price keeps its sign and two decimals: "-3.00".
    p.prei = -3;
    // A negative qlid goes into the attribute unchanged.
    const std::string body = buildRequest(RequestKind::Produce, p, -2, "12");
    EXPECT_NE(body.find("      <prei>-3.00</prei>\r\n"), std::string::npos);
    EXPECT_NE(body.find("<nacn>M\xFCller</nacn>"), std::string::npos);  // windows-1252
    EXPECT_NE(body.find("qlid=\"-2\""), std::string::npos);
    EXPECT_NE(body.find("      <fdat>2015-12-24T00:00:00</fdat>\r\n"
                        "      <depf>17</depf>\r\n"
                        "      <chid>5</chid>\r\n"
                        "      <dtsn>04A1B2C3</dtsn>\r\n"
                        "      <ckwl>1</ckwl>\r\n"
                        "    </qlPaycardProduce>\r\n"),
              std::string::npos);
}

// paper keeps chid and dtsn as constructed. ProduceNewCard then writes only srnr, and SetStatus
// writes srnr then stat.
TEST(Request, NewCardStatusAndWhitelistChildren) {
    RequestParams paper;
    paper.srnr = 4711;
    paper.srnrText = "4711";
    paper.stat = 3;
    EXPECT_EQ(buildRequest(RequestKind::ProduceNewCard, paper, 1, "9"),
              envelope("    <qlPaycardProduce qlid=\"1\" pinc=\"9\">\r\n"
                       "      <srnr>4711</srnr>\r\n"
                       "    </qlPaycardProduce>\r\n"));
    EXPECT_EQ(buildRequest(RequestKind::SetStatus, paper, 1, "9"),
              envelope("    <qlPaycardStatus qlid=\"1\" pinc=\"9\">\r\n"
                       "      <srnr>4711</srnr>\r\n"
                       "      <stat>3</stat>\r\n"
                       "    </qlPaycardStatus>\r\n"));

    // Once chid and dtsn are set, ProduceNewCard puts chid, dtsn and ckwl before srnr, and
    // SetStatus puts chid and dtsn after stat. WhitelistEntry writes neither srnr nor stat.
    RequestParams card = paper;
    card.chid = 1;
    card.dtsn = "ABCDEF01";
    card.ckwl = false;
    card.tznr = 2;
    card.tpnr = 4;
    // Single-digit parts are zero-padded, giving "2026-01-02T03:04:05".
    card.fdat = {2026, 1, 2, 3, 4, 5};
    card.tdat = {2026, 4, 30, 23, 59, 59};
    EXPECT_EQ(buildRequest(RequestKind::ProduceNewCard, card, 1, "9"),
              envelope("    <qlPaycardProduce qlid=\"1\" pinc=\"9\">\r\n"
                       "      <chid>1</chid>\r\n"
                       "      <dtsn>ABCDEF01</dtsn>\r\n"
                       "      <ckwl>0</ckwl>\r\n"
                       "      <srnr>4711</srnr>\r\n"
                       "    </qlPaycardProduce>\r\n"));
    EXPECT_EQ(buildRequest(RequestKind::SetStatus, card, 1, "9"),
              envelope("    <qlPaycardStatus qlid=\"1\" pinc=\"9\">\r\n"
                       "      <srnr>4711</srnr>\r\n"
                       "      <stat>3</stat>\r\n"
                       "      <chid>1</chid>\r\n"
                       "      <dtsn>ABCDEF01</dtsn>\r\n"
                       "    </qlPaycardStatus>\r\n"));
    EXPECT_EQ(buildRequest(RequestKind::WhitelistEntry, card, 1, "9"),
              envelope("    <qlWhitelistEntry qlid=\"1\" pinc=\"9\">\r\n"
                       "      <chid>1</chid>\r\n"
                       "      <dtsn>ABCDEF01</dtsn>\r\n"
                       "      <tznr>2</tznr>\r\n"
                       "      <tpnr>4</tpnr>\r\n"
                       "      <fdat>2026-01-02T03:04:05</fdat>\r\n"
                       "      <tdat>2026-04-30T23:59:59</tdat>\r\n"
                       "    </qlWhitelistEntry>\r\n"));
}

// srnr becomes a third attribute, unless ticketInfoByCode is set; then imaq takes its place.
TEST(Request, TicketInfoUsesOneAttributeAndNoChildren) {
    RequestParams bySerial;
    bySerial.srnr = 4711;
    EXPECT_EQ(buildRequest(RequestKind::TicketInfo, bySerial, 5, "77"),
              envelope("    <qlTicketInfo qlid=\"5\" pinc=\"77\" srnr=\"4711\"/>\r\n"));
    RequestParams byCode;
    byCode.ticketInfoByCode = true;
    // Traced through the escaping: "<" becomes "&amp;lt;", ">" becomes "&amp;gt;", each quote
    // becomes "&amp;quot;", and the lone "&" becomes only "&amp;".
    byCode.imaq = "QL<1>&\"2\"";
    EXPECT_EQ(buildRequest(RequestKind::TicketInfo, byCode, 5, "77"),
              envelope("    <qlTicketInfo qlid=\"5\" pinc=\"77\" "
                       "imaq=\"QL&amp;lt;1&amp;gt;&amp;&amp;quot;2&amp;quot;\"/>\r\n"));
}

// The pin is an attribute too. Its quote, angle brackets and apostrophe are escaped, so it cannot
// close the element or add another.
TEST(Request, PinIsEscapedLikeAnyText) {
    const std::string body = buildRequest(RequestKind::Startup, {}, 1, "a\"/><x y='");
    EXPECT_NE(body.find("pinc=\"a&amp;quot;/&amp;gt;&amp;lt;x y=&amp;apos;\"/>"),
              std::string::npos);
}
