// The client over real loopback connections: what goes on the wire, the
// outcome table, the wait with its pump, TLS checking and the exchange log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exchange_log.h"
#include "loopback_server.h"
#include "mirandol/server/quillet_soap.h"
#include "testsupport/test_paths.h"

using namespace mirandol::server;
namespace fs = std::filesystem;

namespace {

// The reply element sits directly under soap:Body, and lines end in CRLF. Bytes such as \xFC in
// the callers are windows-1252 and are sent as they stand.
std::string reply(const std::string& element, const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><" +
           element + ">" + inner + "</" + element + "></soap:Body></soap:Envelope>\r\n";
}

// The single price row runs from 2000 to 9999, so no pruning by date removes it, and card type 1
// keeps a price.
const std::string StartupOk =
    reply("qlPaycardStartupResult",
          "<rslt>0</rslt><PKT><ROW><name>Verband</name></ROW></PKT>"
          "<TCZ><ROW><tznr>1</tznr><tzbz>Tag</tzbz></ROW></TCZ>"
          "<TCT><ROW><tznr>1</tznr><tpnr>1</tpnr><fdat>2000-01-01T00:00:00</fdat>"
          "<tdat>9999-12-31T23:59:59</tdat><prei>5</prei></ROW></TCT>");

// The same 1234 and "0815" are passed to buildRequest in the first test to predict the exact body.
void configure(TQuilletSOAP& client, int port, bool tls = false) {
    client.Configure("127.0.0.1", static_cast<uint16_t>(port), "0815", 1234, tls);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorting puts the plain "Send_…_hhnnss.txt" name before its "_zzz" variant, because '.' sorts
// before '_'.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(Client, PostsTheEnvelopeWithTheProtocolHeaders) {
    loopback::Server server;
    server.answer({200, reply("qlPaycardStatusResult", "<rslt>0</rslt>")});
    TQuilletSOAP client;
    configure(client, server.port());
    // The expected body below is built with stat 3 for tsCancelled, so this also pins that
    // mapping.
    client.SetStatus("4711", tsCancelled, 5, "A1B2");

    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, "/qlcard");
    RequestParams p;
    p.srnrText = "4711";
    p.stat = 3;
    p.chid = 5;
    p.dtsn = "A1B2";
    EXPECT_EQ(got[0].body, buildRequest(RequestKind::SetStatus, p, 1234, "0815"));
    auto header = [&](const char* name) {
        auto it = got[0].headers.find(name);
        return it == got[0].headers.end() ? std::string("<none>") : it->second;
    };
    // The colon in "charset:" and the gzip,deflate Accept value (with no Accept-Encoding) are
    // asserted exactly as they go on the wire.
    EXPECT_EQ(header("Content-Type"), "text/xml; charset:windows-1252");
    EXPECT_EQ(header("Accept"), "gzip,deflate");
    EXPECT_EQ(header("Accept-Encoding"), "<none>");
    EXPECT_EQ(header("SOAPAction"), "<none>");
    EXPECT_EQ(header("Authorization"), "<none>");
}

// Each case gets a fresh client against the same server. A refusal with rslt -4 still returns
// true, and its \xFC arrives as UTF-8 "ü". A missing rslt gives -13. Every status other than 200
// gives -1, even 202 with a valid body.
TEST(Client, OutcomeTable) {
    loopback::Server server;
    struct Case {
        const char* name;
        loopback::Answer answer;
        bool returns;
        int32_t code;
        const char* error;  // nullptr: some message
    } cases[] = {
        {"accepted", {200, reply("qlPaycardSetStatusResult", "<rslt>0</rslt>")}, true, 0, ""},
        {"refused",
         {200, reply("qlPaycardSetStatusResult",
                     "<rslt>-4</rslt><info>Karte gesperrt f\xFCr "
                     "Verkauf</info>")},
         true,
         -4,
         "Karte gesperrt für Verkauf"},
        {"no rslt", {200, reply("qlPaycardSetStatusResult", "<info>x</info>")}, false, -13, ""},
        {"HTTP 500", {500, "broken"}, false, -1, nullptr},
        {"HTTP 404", {404, ""}, false, -1, nullptr},
        {"HTTP 204", {204, ""}, false, -1, ""},
        {"HTTP 202 with a body",
         {202, reply("qlPaycardSetStatusResult", "<rslt>0</rslt>")},
         false,
         -1,
         ""},
    };
    for (const auto& c : cases) {
        server.answer(c.answer);
        TQuilletSOAP client;
        configure(client, server.port());
        EXPECT_EQ(client.SetStatus("1", 2, 12, "0"), c.returns) << c.name;
        EXPECT_EQ(client.ResultCode(), c.code) << c.name;
        if (c.error)
            EXPECT_EQ(client.ErrorText(), c.error) << c.name;
        else
            EXPECT_FALSE(client.ErrorText().empty()) << c.name;
    }
    // Only the message of a failed HTTP status is checked here: it must contain the number 500.
    TQuilletSOAP client;
    configure(client, server.port());
    server.answer({500, ""});
    client.SetStatus("1", 2, 12, "0");
    EXPECT_NE(client.ErrorText().find("500"), std::string::npos) << client.ErrorText();
}

// Connecting fails, so Startup returns false with -1 and a non-empty message.
TEST(Client, RefusedConnection) {
    TQuilletSOAP client;
    configure(client, testsupport::freeTcpPort());
    EXPECT_FALSE(client.Startup());
    EXPECT_EQ(client.ResultCode(), -1);
    EXPECT_FALSE(client.ErrorText().empty());
}

TEST(Client, FailedStartupEmptiesTheProfileAndRefusedProduceLeavesNoTicket) {
    loopback::Server server;
    TQuilletSOAP client;
    configure(client, server.port());
    server.answer({200, StartupOk});
    ASSERT_TRUE(client.Startup()) << client.ErrorText();
    EXPECT_EQ(client.Profile().contact.name, "Verband");
    ASSERT_EQ(client.Profile().cardTypes.size(), 1u);

    // A failed Startup empties the profile rather than keeping the earlier tables.
    server.answer({500, ""});
    EXPECT_FALSE(client.Startup());
    EXPECT_EQ(client.Profile().contact.name, "");
    EXPECT_TRUE(client.Profile().cardTypes.empty());

    server.answer({200, reply("qlPaycardProduceResult",
                              "<rslt>77</rslt><ticket><nacn>Berg</nacn></ticket>")});
    ASSERT_TRUE(
        client.Produce(1, 1, 5, 2, 1, "", "Eva", "Berg", {2026, 12, 24}, -1, 12, "0", false));
    EXPECT_EQ(client.ResultCode(), 77);
    EXPECT_EQ(client.ProduceResponse().ticket.nacn, "Berg");
    // A refusal still returns true, but the ticket from the earlier call is cleared and not filled
    // from the refused reply ("X" is ignored).
    server.answer({200, reply("qlPaycardProduceResult",
                              "<rslt>-2</rslt><info>nein</info><ticket><nacn>X</nacn></ticket>")});
    EXPECT_TRUE(
        client.Produce(1, 1, 5, 2, 1, "", "Eva", "Berg", {2026, 12, 24}, -1, 12, "0", false));
    EXPECT_EQ(client.ResultCode(), -2);
    EXPECT_EQ(client.ErrorText(), "nein");
    EXPECT_EQ(client.ProduceResponse().ticket.nacn, "");
}

// The silent server accepts but never replies, so only the clock moved by the pump can end the
// wait.
TEST(Client, ServerThatNeverAnswersIsAbandonedWhileThePumpRuns) {
    loopback::SilentServer silent;
    loopback::Server good;
    good.answer({200, reply("qlTicketInfoResult", "<rslt>0</rslt><srnr>5</srnr>")});

    // The wait limit passes on the client's clock, moved on by the pump.
    common::ManualClock clock;
    int pumped = 0;
    bool nestedRefused = false;
    TQuilletSOAP client({}, clock);
    client.SetPump([&] {
        // Something the event loop runs while we wait: it may not start a
        // second exchange.
        if (++pumped == 3) {
            nestedRefused = !client.Startup() && client.ResultCode() == -1 &&
                            client.ErrorText() == TQuilletSOAP::BusyText;
        }
        clock.Advance(1000);
    });
    configure(client, silent.port());
    EXPECT_FALSE(client.TicketInfo(5));
    EXPECT_EQ(client.ResultCode(), -1);
    EXPECT_EQ(client.ErrorText(), "");
    // Given up at the first look after 30 seconds had passed.
    EXPECT_EQ(pumped, 31);
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(client.Busy());

    // The client stays usable.
    configure(client, good.port());
    EXPECT_TRUE(client.TicketInfo(5));
    EXPECT_EQ(client.TicketInfoRecord().srnr, 5);
}

// The certificate is self-signed, so with default checking the handshake fails before any request
// reaches the handler.
TEST(Client, TlsCertificatesAreCheckedUnlessTurnedOff) {
    testsupport::TempDir dir;
    const auto cert = loopback::makeCertificate(dir.path());
    loopback::Server server(cert.cert, cert.key);
    server.answer({200, StartupOk});

    TQuilletSOAP client;
    configure(client, server.port(), true);
    EXPECT_FALSE(client.Startup());
    EXPECT_EQ(client.ResultCode(), -1);
    EXPECT_FALSE(client.ErrorText().empty());
    EXPECT_TRUE(server.received().empty());

    // With checking on, the certificate file itself is given as the one to trust. Afterwards a
    // missing file fails, and turning checking off succeeds.
    client.SetTlsOptions({true, cert.cert.string()});
    EXPECT_TRUE(client.Startup()) << client.ErrorText();

    client.SetTlsOptions({true, (dir.path() / "missing.pem").string()});
    EXPECT_FALSE(client.Startup());

    client.SetTlsOptions({false, ""});
    EXPECT_TRUE(client.Startup()) << client.ErrorText();
    // Only the two successful Startups reached the server.
    EXPECT_EQ(server.received().size(), 2u);
}

TEST(ExchangeLog, RequestAndReplyFilesWithMaskedPin) {
    testsupport::TempDir dir;
    loopback::Server server;
    server.answer({200,
                   "<?xml version=\"1.0\"?>\n<qlPaycardSetStatusResult>\n<rslt>0</rslt>\n"
                   "<info>Gr\xFC\xDF"
                   "e</info>\n</qlPaycardSetStatusResult>"});
    TQuilletSOAP client;
    // A PIN containing '&' checks that masking is applied to the sent text.
    client.Configure("127.0.0.1", static_cast<uint16_t>(server.port()), "98&76", 55, false);
    client.SetLogFolder(dir.path().string());  // no trailing separator: one is added
    client.SetDebug(true);
    ASSERT_TRUE(client.SetStatus("9", 2, 12, "0"));
    ASSERT_TRUE(client.SetStatus("9", 2, 12, "0"));  // within the same second, most likely

    const auto sent = filesStartingWith(dir.path(), "Send_");
    const auto received = filesStartingWith(dir.path(), "Recv_");
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(received.size(), 2u);
    const std::string request = readFile(sent[0]);
    // No trace of "98" may remain anywhere in the logged request.
    EXPECT_EQ(request.find("98"), std::string::npos);
    EXPECT_NE(request.find("pinc=\"****\""), std::string::npos);
    EXPECT_TRUE(request.ends_with("</soap:Envelope>\r\n"));
    // The reply log keeps the raw windows-1252 bytes, with each LF turned into CRLF and a final
    // CRLF added.
    EXPECT_EQ(readFile(received[0]),
              "<?xml version=\"1.0\"?>\r\n<qlPaycardSetStatusResult>\r\n<rslt>0</rslt>\r\n"
              "<info>Gr\xFC\xDF"
              "e</info>\r\n</qlPaycardSetStatusResult>\r\n");
    for (const auto& f : sent) {
        const std::string name = f.filename().string();  // Send_yymmdd_hhnnss[_zzz].txt
        // 22 characters is "Send_yymmdd_hhnnss.txt"; 26 adds "_zzz" for a second file within the
        // same second.
        EXPECT_TRUE(name.size() == 22 || name.size() == 26) << name;
    }

    // With debug off, no third Send_ file appears.
    client.SetDebug(false);
    client.SetStatus("9", 2, 12, "0");
    EXPECT_EQ(filesStartingWith(dir.path(), "Send_").size(), 2u);
}

TEST(ExchangeLog, TakenNamesGetMillisecondsAndNothingIsOverwritten) {
    testsupport::TempDir dir;
    // The clock reads 09:05:07.041. Both the plain name and "_041" exist, so the milliseconds are
    // stepped on to the first free name, "_042".
    common::ManualClock clock(common::DateTime{2026, 3, 1, 9, 5, 7});
    clock.Advance(41);
    // The plain name of this second and the one with its milliseconds are taken.
    std::ofstream(dir / "Send_260301_090507.txt") << "old";
    std::ofstream(dir / "Send_260301_090507_041.txt") << "old";
    const std::string written =
        writeExchangeLog(dir.path().string() + "/", "Send_", "a\nb", clock);
    EXPECT_EQ(fs::path(written).filename(), "Send_260301_090507_042.txt");
    EXPECT_EQ(readFile(written), "a\r\nb\r\n");
    for (const auto& f : filesStartingWith(dir.path(), "Send_")) {
        if (f != written) {
            EXPECT_EQ(readFile(f), "old");
        }
    }
    // A folder that does not exist yields an empty name instead of a file.
    EXPECT_TRUE(writeExchangeLog((dir.path() / "missing").string(), "Send_", "x", clock).empty());
    // CRLF, a lone CR and a lone LF each become CRLF, an empty line stays, and a missing final
    // line end is added.
    EXPECT_EQ(withCrLfLines("a\r\nb\rc\n\nd"), "a\r\nb\r\nc\r\n\r\nd\r\n");
}
