// server-sim over real loopback connections: raw requests as a station
// writes them, replies read with a plain XML parser, and the control
// interface to see what the server did.
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <memory>

#include "serversim/server_sim.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

using nlohmann::json;
using serversim::ServerSim;

// One child element of the request element, written as <name>value</name>; the value goes in as
// raw bytes, so any escaping or windows-1252 encoding is up to the caller.
struct Child {
    std::string name, value;
};

// A request body the way stations write it (windows-1252, CR LF lines).
std::string envelope(const std::string& element, const std::string& pin,
                     const std::vector<Child>& children, const std::string& attributes = "",
                     int qlid = 10234) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\" ?>\r\n"
        "<soap:Envelope xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
        "  <soap:Body>\r\n    <pcard>\r\n";
    // Member number and PIN go on the request element as qlid and pinc attributes; `attributes` is
    // appended verbatim and must start with a space. Without children the element closes itself.
    body += "    <" + element + " qlid=\"" + std::to_string(qlid) + "\" pinc=\"" + pin + "\"" +
            attributes + (children.empty() ? "/>\r\n" : ">\r\n");
    for (const auto& c : children)
        body += "      <" + c.name + ">" + c.value + "</" + c.name + ">\r\n";
    if (!children.empty()) body += "    </" + element + ">\r\n";
    body += "    </pcard>\r\n  </soap:Body>\r\n</soap:Envelope>\r\n";
    return body;
}

// Deleter that lets unique_ptr release libxml2 documents with xmlFreeDoc.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// The reply, parsed; null when it is not well-formed.
struct Reply {
    // Stays 0 when the request got no response at all.
    int status = 0;
    std::string body;
    // Null when libxml2 could not parse the body, which is how a broken-xml fault shows.
    std::unique_ptr<xmlDoc, DocFree> doc;

    // Text of the first element with this name below `path` ("a/b/c").
    std::string value(const std::string& path) const {
        // The angle-bracket markers let tests compare against them directly, as
        // LoginChecksMemberAndPin does with "<missing>" to assert that a table is absent.
        if (!doc) return "<no document>";
        const xmlNode* node = xmlDocGetRootElement(doc.get());
        size_t start = 0;
        // Each path part is searched anywhere below the node found for the previous part, depth
        // first, not only among direct children: "PKT/ROW/name" finds the first PKT, then the
        // first ROW inside it, then the first name inside that.
        while (node && start <= path.size()) {
            size_t slash = path.find('/', start);
            // For the last part slash is npos, so slash - start wraps around and substr simply
            // takes the rest of the path.
            std::string name = path.substr(start, slash - start);
            node = find(node, name);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (!node) return "<missing>";
        // xmlNodeGetContent gives the text of all descendants joined and allocates it, hence the
        // xmlFree.
        xmlChar* c = xmlNodeGetContent(node);
        std::string s = reinterpret_cast<const char*>(c);
        xmlFree(c);
        return s;
    }

    // Pre-order search: a match nested in an earlier child wins over a later sibling with the same
    // name.
    static const xmlNode* find(const xmlNode* n, const std::string& name) {
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (name == reinterpret_cast<const char*>(c->name)) return c;
            if (const xmlNode* deeper = find(c, name)) return deeper;
        }
        return nullptr;
    }
};

Reply post(httplib::Client& client, const std::string& body) {
    // The Content-Type has a colon before the charset value; InjectedFaults checks that the server
    // logs this header unchanged.
    auto res = client.Post("/qlcard", body, "text/xml; charset:windows-1252");
    Reply r;
    if (!res) return r;
    r.status = res->status;
    r.body = res->body;
    // No network access, and libxml2 prints no errors or warnings; with no encoding given, the
    // document's own declaration decides how its bytes are read.
    r.doc.reset(xmlReadMemory(r.body.data(), static_cast<int>(r.body.size()), "reply.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    return r;
}

class ServerSimLoopback : public ::testing::Test {
  protected:
    // sim is declared before client, so it is constructed first and its port is known when client
    // is built; swapping the two members would ask an unconstructed server for its port.
    ServerSim sim;
    httplib::Client client{"127.0.0.1", sim.httpPort()};

    // Takes the first ten characters (the date part) of dat2 in the startup reply, so produce
    // requests use the day the server itself reports.
    std::string today() {
        auto produced = post(client, envelope("qlPaycardStartup", "8352", {}));
        return produced.value("PKT/ROW/dat2").substr(0, 10);
    }
};

TEST_F(ServerSimLoopback, LoginChecksMemberAndPin) {
    Reply ok = post(client, envelope("qlPaycardStartup", "8352", {}));
    ASSERT_EQ(ok.status, 200);
    ASSERT_TRUE(ok.doc) << ok.body;
    EXPECT_EQ(ok.value("qlPaycardStartupResult/rslt"), "0");
    EXPECT_EQ(ok.value("PKT/ROW/name"), "Bergbahnen Almtal Talstation");
    EXPECT_EQ(ok.value("TCZ/ROW/tzbz"), "Tageskarte");
    EXPECT_EQ(ok.value("TCT/ROW/prei"), "59.50");  // expired rows are sent; stations prune
    EXPECT_NE(ok.body.find("encoding=\"windows-1252\""), std::string::npos);
    // Checks the raw bytes: 0xE4 is ä in windows-1252, so the reply text is in that code page and
    // not UTF-8.
    EXPECT_NE(ok.body.find("<tzbz>G\xE4stekarte</tzbz>"), std::string::npos);

    struct Case {
        int qlid;
        const char* pin;
        const char* rslt;
        const char* info;
    };
    // A wrong PIN gives -11, an unknown member -10; a refused login carries no PKT table at all.
    for (const Case& c : {Case{10234, "0000", "-11", "PIN ist falsch"},
                          Case{99, "8352", "-10", "Mitglied 99 ist unbekannt"}}) {
        Reply refused = post(client, envelope("qlPaycardStartup", c.pin, {}, "", c.qlid));
        ASSERT_EQ(refused.status, 200);
        EXPECT_EQ(refused.value("qlPaycardStartupResult/rslt"), c.rslt);
        EXPECT_EQ(refused.value("qlPaycardStartupResult/info"), c.info);
        EXPECT_EQ(refused.value("PKT"), "<missing>");
    }
}

TEST_F(ServerSimLoopback, ProduceThenConfirmAndLookUp) {
    // Validity starts at midnight of the server's today.
    const std::string day = today() + "T00:00:00";
    // The surname arrives escaped twice as stations do it: ' became &apos;, then its & became
    // &amp;. The XML parser turns this into O&apos;Hara and the server's second pass into O'Hara,
    // as the stored ticket shows below; \xFC is ü in windows-1252.
    Reply produced = post(client, envelope("qlPaycardProduce", "8352",
                                           {{"tznr", "3"},
                                            {"tpnr", "2"},
                                            {"prei", "234.00"},
                                            {"pmod", "2"},
                                            {"gesc", "2"},
                                            {"akad", ""},
                                            {"vorn", "J\xFCrgen"},
                                            {"nacn", "O&amp;apos;Hara"},
                                            {"fdat", day},
                                            {"chid", "6"},
                                            {"dtsn", "04C3D2E1"},
                                            {"ckwl", "1"}}));
    ASSERT_TRUE(produced.doc) << produced.body;
    const std::string serial = produced.value("qlPaycardProduceResult/rslt");
    // A positive rslt in a produce reply is the serial number of the new ticket.
    ASSERT_GT(std::stoi(serial), 0);
    EXPECT_EQ(produced.value("ticket/lika"), "6-Tageskarte");
    EXPECT_EQ(produced.value("ticket/nacn"), "O&apos;Hara");  // second layer stays for the station
    EXPECT_EQ(produced.value("ticket/tdat").substr(11), "23:59:59");
    EXPECT_EQ(produced.value("ticket/apid"), "10");
    const std::string imrf = produced.value("ticket/imrf");
    // 34 hex digits are 17 bytes. Digits 4 and 5 are the third byte, and shifting out its low two
    // bits leaves the 6-bit field holding the mask number.
    ASSERT_EQ(imrf.size(), 34u);
    EXPECT_EQ(std::stoi(imrf.substr(4, 2), nullptr, 16) >> 2, 3);  // mask number 3

    Reply confirmed = post(
        client, envelope("qlPaycardStatus", "8352",
                         {{"srnr", serial}, {"stat", "2"}, {"chid", "6"}, {"dtsn", "04C3D2E1"}}));
    // The status request is answered under qlPaycardSetStatusResult, not under a name matching the
    // request element.
    EXPECT_EQ(confirmed.value("qlPaycardSetStatusResult/rslt"), "0");
    json ticket = sim.ticket(std::stoi(serial));
    EXPECT_EQ(ticket["stat"], 2);
    EXPECT_EQ(ticket["nacn"], "O'Hara");
    EXPECT_EQ(ticket["vorn"], "Jürgen");
    // Each status change appends to the history; entry 0 keeps stat 1, the status a freshly
    // produced ticket has.
    ASSERT_EQ(ticket["history"].size(), 2u);
    EXPECT_EQ(ticket["history"][0]["stat"], 1);

    // A cancelled ticket takes no further status.
    post(client, envelope("qlPaycardStatus", "8352", {{"srnr", serial}, {"stat", "3"}}));
    Reply again =
        post(client, envelope("qlPaycardStatus", "8352", {{"srnr", serial}, {"stat", "4"}}));
    // A single-part path matches the first rslt anywhere in the reply, whatever its result element
    // is called.
    EXPECT_EQ(again.value("rslt"), "-31");
    EXPECT_EQ(again.value("info"), "Ticket " + serial + " ist storniert");

    Reply bySerial = post(client, envelope("qlTicketInfo", "8352", {}, " srnr=\"" + serial + "\""));
    EXPECT_EQ(bySerial.value("qlTicketInfoResult/stat"), "3");
    EXPECT_EQ(bySerial.value("qlTicketInfoResult/vorn"), "Jürgen");  // parser gives UTF-8
    // Lookups by imaq reach preset tickets too; this one belongs to another sales point and its
    // surname comes back with the second escaping layer still in place.
    Reply byCode = post(client, envelope("qlTicketInfo", "8352", {}, " imaq=\"QL20417-04599120\""));
    EXPECT_EQ(byCode.value("qlTicketInfoResult/vmnr"), "20417");
    EXPECT_EQ(byCode.value("qlTicketInfoResult/info"), "Verkaufsstelle 20417");
    EXPECT_EQ(byCode.value("qlTicketInfoResult/nacn"), "O&apos;Hara");
    Reply byCarrier = post(client, envelope("qlTicketInfo", "8352", {}, " imaq=\"6-04A2B9C1\""));
    EXPECT_EQ(byCarrier.value("qlTicketInfoResult/srnr"), "4600018");
    // setTicketStatus changes the stored ticket directly over the control interface, and the next
    // lookup reports it; an unknown serial throws there and yields -30 over the wire.
    sim.setTicketStatus(4599120, 4);  // blocked at the server
    EXPECT_EQ(post(client, envelope("qlTicketInfo", "8352", {}, " srnr=\"4599120\""))
                  .value("qlTicketInfoResult/stat"),
              "4");
    EXPECT_THROW(sim.setTicketStatus(4711, 4), std::runtime_error);
    Reply unknown = post(client, envelope("qlTicketInfo", "8352", {}, " srnr=\"4711\""));
    EXPECT_EQ(unknown.value("rslt"), "-30");
}

TEST_F(ServerSimLoopback, ProduceRefusesWhatTheTariffDoesNotOffer) {
    const std::string day = today() + "T00:00:00";
    struct Case {
        std::vector<Child> children;
        const char* rslt;
    };
    const Case cases[] = {
        {{{"tznr", "8"}, {"tpnr", "2"}, {"prei", "1.00"}, {"fdat", day}}, "-20"},
        {{{"tznr", "1"}, {"tpnr", "1"}, {"prei", "62.50"}, {"fdat", "2015-12-24T00:00:00"}}, "-21"},
        {{{"tznr", "1"}, {"tpnr", "1"}, {"prei", "12.50"}, {"fdat", day}}, "-22"},
        {{{"tznr", "1"}, {"tpnr", "1"}, {"prei", "62.50"}, {"fdat", day}, {"depf", "301"}}, "-23"},
        {{{"tznr", "5"}, {"tpnr", "1"}, {"prei", "689.00"}, {"fdat", day}, {"depf", "105"}}, "-21"},
        {{{"tznr", "1"}, {"tpnr", "1"}, {"fdat", day}}, "-99"},
    };
    // Every refusal must name its reason in info; the last case lacks prei and gets the generic
    // -99.
    for (const auto& c : cases) {
        Reply r = post(client, envelope("qlPaycardProduce", "8352", c.children));
        EXPECT_EQ(r.value("qlPaycardProduceResult/rslt"), c.rslt) << r.body;
        EXPECT_NE(r.value("qlPaycardProduceResult/info"), "<missing>");
    }
    // Refused requests store nothing, so only the three preset tickets remain.
    EXPECT_EQ(sim.tickets().size(), 3u);  // only the preset tickets
}

TEST_F(ServerSimLoopback, InjectedFaults) {
    // The body is unparsable yet the status is still 200; with count=1 the next startup is
    // answered normally.
    sim.addFault(std::string("broken-xml:op=startup,count=1"));
    Reply broken = post(client, envelope("qlPaycardStartup", "8352", {}));
    EXPECT_EQ(broken.status, 200);
    EXPECT_FALSE(broken.doc) << broken.body;
    EXPECT_EQ(post(client, envelope("qlPaycardStartup", "8352", {})).value("rslt"), "0");

    // Faults can also be given as JSON objects with the same keys as the option string.
    sim.addFault(json{{"kind", "http-status"}, {"status", 500}, {"count", 1}});
    EXPECT_EQ(post(client, envelope("qlPaycardStartup", "8352", {})).status, 500);

    // A produce request carrying srnr counts as the newcard operation, so this fault hits it but
    // leaves startup alone.
    sim.addFault(json{{"kind", "refuse"}, {"rslt", -7}, {"info", "Wartung"}, {"op", "newcard"}});
    Reply refused = post(client, envelope("qlPaycardProduce", "8352", {{"srnr", "4600017"}}));
    EXPECT_EQ(refused.value("rslt"), "-7");
    EXPECT_EQ(refused.value("info"), "Wartung");
    EXPECT_EQ(post(client, envelope("qlPaycardStartup", "8352", {})).value("rslt"), "0");
    sim.clearFaults();

    // The text is given in UTF-8 and goes out as windows-1252 bytes: ö arrives as 0xF6, sent once
    // instead of the real reply.
    sim.replyOnce("startup",
                  "<x><qlPaycardStartupResult><rslt>zwölf</rslt></qlPaycardStartupResult></x>");
    Reply raw = post(client, envelope("qlPaycardStartup", "8352", {}));
    EXPECT_EQ(raw.body,
              "<x><qlPaycardStartupResult><rslt>zw\xF6lf</rslt></qlPaycardStartupResult></x>");

    // The request log records each request's operation and its headers as received.
    json requests = sim.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back()["op"], "startup");
    EXPECT_EQ(requests.back()["headers"]["Content-Type"], "text/xml; charset:windows-1252");
}

TEST_F(ServerSimLoopback, NewCardAndPreProduction) {
    // New card for the blocked preset ticket is refused, for a produced one granted.
    Reply blocked = post(
        client, envelope("qlPaycardProduce", "8352",
                         {{"chid", "6"}, {"dtsn", "0AA1"}, {"ckwl", "1"}, {"srnr", "4600018"}}));
    EXPECT_EQ(blocked.value("rslt"), "-31");
    EXPECT_EQ(blocked.value("info"), "Ticket 4600018 ist gesperrt");
    // 4599120 belongs to sales point 20417, as the lookup in ProduceThenConfirmAndLookUp shows; a
    // new card for it is refused with -32.
    Reply foreign = post(client, envelope("qlPaycardProduce", "8352", {{"srnr", "4599120"}}));
    EXPECT_EQ(foreign.value("rslt"), "-32");

    Reply listed = post(client, envelope("qlWhitelistEntry", "8352",
                                         {{"chid", "6"},
                                          {"dtsn", "0BB2"},
                                          {"tznr", "5"},
                                          {"tpnr", "1"},
                                          {"fdat", "2026-12-01T00:00:00"},
                                          {"tdat", "2027-04-11T23:59:59"}}));
    EXPECT_EQ(listed.value("qlWhitelistResult/rslt"), "0");
    // The first pre-produced entry gets number 501; entering the same carrier again is refused
    // with -40.
    EXPECT_EQ(listed.value("qlWhitelistResult/lfdn"), "501");
    EXPECT_EQ(listed.value("qlWhitelistResult/info"), "Karte 6-0BB2 vorproduziert, Nr. 501");
    Reply twice = post(client, envelope("qlWhitelistEntry", "8352",
                                        {{"chid", "6"},
                                         {"dtsn", "0BB2"},
                                         {"tznr", "5"},
                                         {"tpnr", "1"},
                                         {"fdat", "2026-12-01T00:00:00"},
                                         {"tdat", "2027-04-11T23:59:59"}}));
    EXPECT_EQ(twice.value("rslt"), "-40");

    // A new card on the pre-produced carrier: the old ticket goes to stat 5 and points to its
    // replacement, the new one points back and uses whitelist entry 501. Produced serials start at
    // 4700001.
    Reply renewed = post(
        client, envelope("qlPaycardProduce", "8352",
                         {{"chid", "6"}, {"dtsn", "0BB2"}, {"ckwl", "1"}, {"srnr", "4600017"}}));
    ASSERT_EQ(renewed.value("rslt"), "4700001") << renewed.body;
    EXPECT_EQ(renewed.value("ticket/vorn"), "Anton");
    EXPECT_EQ(renewed.value("ticket/mdid"), "6-0BB2");
    EXPECT_EQ(sim.ticket(4600017)["stat"], 5);
    EXPECT_EQ(sim.ticket(4600017)["replaced_by"], 4700001);
    json fresh = sim.ticket(4700001);
    EXPECT_EQ(fresh["stat"], 1);
    EXPECT_EQ(fresh["replaces"], 4600017);
    EXPECT_EQ(fresh["whitelist_lfdn"], 501);
    EXPECT_EQ(sim.whitelist()[0]["used_by"], 4700001);

    // reset returns to the profile's state: the whitelist is emptied, the preset ticket is back at
    // stat 2 and the produced ticket is gone, so ticket() yields null.
    sim.reset();
    EXPECT_TRUE(sim.whitelist().empty());
    EXPECT_EQ(sim.ticket(4600017)["stat"], 2);
    EXPECT_TRUE(sim.ticket(4700001).is_null());
}

TEST(ServerSimState, TicketsSurviveARestart) {
    testsupport::TempDir dir;
    std::string serial;
    {
        ServerSim sim(
            serversim::ServerSimOptions{.stateFile = dir / "state.json", .lenient = true});
        httplib::Client client("127.0.0.1", sim.httpPort());
        Reply r = post(
            client,
            envelope(
                "qlPaycardProduce", "8352",
                {{"tznr", "1"}, {"tpnr", "1"}, {"prei", "1.00"}, {"fdat", "2015-12-24T00:00:00"}}));
        serial = r.value("rslt");
        ASSERT_EQ(serial, "4700001") << r.body;
        // Leaving the block destroys sim before the second server opens the same state file.
        EXPECT_EQ(sim.stop(), 0);
    }
    // The second server is not lenient; it reads the stored ticket back and goes on numbering from
    // it, so the next serial is 4700002.
    ServerSim again(serversim::ServerSimOptions{.stateFile = dir / "state.json"});
    EXPECT_EQ(again.ticket(4700001)["fdat"], "2015-12-24T00:00:00");
    httplib::Client client("127.0.0.1", again.httpPort());
    Reply next =
        post(client, envelope("qlPaycardProduce", "8352",
                              {{"tznr", "6"},
                               {"tpnr", "1"},
                               {"prei", "12.50"},
                               {"fdat", again.ticket(4600017)["fdat"].get<std::string>()}}));
    EXPECT_EQ(next.value("rslt"), "4700002") << next.body;
}

// A port another server already listens on is refused: requests must
// never be split between two servers.
TEST(ServerSimPorts, PortInUseEndsTheStart) {
    // The second server runs as a separate program on the first one's port; it must exit with
    // status 1, print one line to stderr and nothing to stdout.
    ServerSim first(serversim::ServerSimOptions{.https = false});
    const auto second =
        testsupport::runProgram(testsupport::binPath("server-sim").string(),
                                {"--no-https", "--http-port", std::to_string(first.httpPort())});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.errors,
              "server-sim: cannot listen on 127.0.0.1:" + std::to_string(first.httpPort()) + "\n");
    EXPECT_EQ(second.output, "");
}

TEST(ServerSimHang, NeverAnswersYetStopsCleanly) {
    // With a one-second read timeout the hanging startup fails on the client side, yet the request
    // is logged and stop still returns 0.
    ServerSim sim(serversim::ServerSimOptions{.faults = {"hang:op=startup"}, .https = false});
    httplib::Client client("127.0.0.1", sim.httpPort());
    client.set_read_timeout(1, 0);
    EXPECT_FALSE(client.Post("/qlcard", envelope("qlPaycardStartup", "8352", {}), "text/xml"));
    // The control interface still answers while a request hangs.
    EXPECT_EQ(sim.requests().size(), 1u);
    EXPECT_EQ(sim.stop(), 0);
}

TEST(ServerSimTls, HttpsWithTheWrittenCertificate) {
    // HTTPS only; the client trusts just the certificate the simulator wrote to certPath.
    ServerSim sim(serversim::ServerSimOptions{.http = false});
    httplib::SSLClient client("127.0.0.1", sim.httpsPort());
    client.set_ca_cert_path(sim.certPath().c_str());
    client.enable_server_certificate_verification(true);
    auto res = client.Post("/qlcard", envelope("qlPaycardStartup", "8352", {}), "text/xml");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_NE(res->body.find("<rslt>0</rslt>"), std::string::npos);
    EXPECT_EQ(sim.requests().size(), 1u);  // control calls go over TLS too

    httplib::SSLClient untrusting("127.0.0.1", sim.httpsPort());
    untrusting.enable_server_certificate_verification(true);
    // With a CA path that does not exist nothing verifies the server, so the request fails.
    untrusting.set_ca_cert_path("/nonexistent");
    EXPECT_FALSE(untrusting.Post("/qlcard", "x", "text/xml"));
}

}  // namespace
