// The client against server-sim over loopback: every operation, refusals,
// faults and HTTPS, looking at what the simulator really received and did.
#include <gtest/gtest.h>

#include "mirandol/server/offer.h"
#include "mirandol/server/quillet_soap.h"
#include "serversim/server_sim.h"

using namespace mirandol::server;

namespace {

// A simulator and a client per test. SetUp points the client at the plain HTTP port, and single
// tests configure it again for other cases.
class ServerLink : public ::testing::Test {
  protected:
    void SetUp() override {
        client.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpPort()), sim.pinc(), sim.qlid(),
                         false);
    }

    // The -1, NoCarrier, "0" and false arguments are what the paper-sale test expects to keep
    // <depf>, <chid>, <dtsn> and <ckwl> out of the request.
    bool producePaper(const std::string& nacn = "O'Hara") {
        return client.Produce(1, 1, 62.5, 2, 1, "Mag.", "Jürgen", nacn, today(), -1, NoCarrier,
                              "0", false);
    }
    // The simulator keeps its prices by the machine's date, and so does the
    // client here.
    static common::DateTime today() { return common::SystemClock().Today(); }

    serversim::ServerSim sim;
    TQuilletSOAP client;
};

// The display texts of offered items, in their order, for comparing whole lists.
std::vector<std::string> texts(const std::vector<OfferedItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.text);
    return out;
}

}  // namespace

TEST_F(ServerLink, StartupLoadsTheProfileAndPrunesExpiredPrices) {
    ASSERT_TRUE(client.Startup()) << client.ErrorText();
    EXPECT_EQ(client.ResultCode(), 0);
    const TProfile& p = client.Profile();
    EXPECT_EQ(p.contact.name, "Bergbahnen Almtal Talstation");
    EXPECT_EQ(p.contact.stra, "Talstraße 12");
    EXPECT_EQ(p.contact.numr, 4411);
    EXPECT_EQ(p.settings.opos, 1);
    EXPECT_DOUBLE_EQ(p.settings.cver, 1.14);
    // Every price that is kept has a tdat of today or later.
    for (const auto& price : p.prices) EXPECT_FALSE(price.tdat < today()) << price.lfdn;
    // The autumn pass and the pupils' category only had expired rows.
    for (const auto& t : p.cardTypes) EXPECT_NE(t.tznr, 8);
    for (const auto& c : p.personCategories) EXPECT_NE(c.tpnr, 5);
    // The offered lists are checked in full and in order, so a change in sorting or filtering
    // shows up here.
    EXPECT_EQ(texts(offeredCardTypes(p)),
              (std::vector<std::string>{"Saisonkarte", "Tageskarte", "3-Tageskarte", "6-Tageskarte",
                                        "Wochenkarte", "Gästekarte", "Punktekarte 50"}));
    EXPECT_EQ(texts(offeredPersonCategories(p)),
              (std::vector<std::string>{"Erwachsener", "Jugendlicher", "Kind", "Senior"}));
}

TEST_F(ServerLink, PaperSaleSendsNoCarrierOrDepositAndRoundTripsTexts) {
    ASSERT_TRUE(producePaper()) << client.ErrorText();
    const int32_t serial = client.ResultCode();
    EXPECT_GE(serial, 4700001);
    const std::string body = sim.lastRequestBody();
    // In the raw body the apostrophe appears as "&amp;apos;", yet it comes back as plain "O'Hara"
    // further down.
    EXPECT_NE(body.find("<nacn>O&amp;apos;Hara</nacn>"), std::string::npos);
    // The first name goes out as the single Latin-1 byte 0xFC for ü, while the response text
    // compares equal to "Jürgen" in source encoding.
    EXPECT_NE(body.find("<vorn>J\xFCrgen</vorn>"), std::string::npos);
    // The price 62.5 is sent with exactly two decimals.
    EXPECT_NE(body.find("<prei>62.50</prei>"), std::string::npos);
    for (const char* absent : {"<depf>", "<chid>", "<dtsn>", "<ckwl>"})
        EXPECT_EQ(body.find(absent), std::string::npos) << absent;

    const TTicketResponse& t = client.ProduceResponse().ticket;
    EXPECT_EQ(client.ProduceResponse().rslt, serial);
    EXPECT_EQ(t.nacn, "O'Hara");
    EXPECT_EQ(t.vorn, "Jürgen");
    EXPECT_EQ(t.lika, "Tageskarte");
    // The code is padded to eight digits by one leading zero below 10000000; serial 4700001 gives
    // "QL10234-04700001".
    EXPECT_EQ(t.imaq,
              "QL10234-" + std::string(serial < 10000000 ? "0" : "") + std::to_string(serial));
    EXPECT_DOUBLE_EQ(t.prei, 62.5);
    EXPECT_EQ(t.fdat, today());
    const auto stored = sim.ticket(serial);
    EXPECT_EQ(stored["nacn"], "O'Hara");
    EXPECT_EQ(stored["stat"], 1);
}

TEST_F(ServerLink, CardSaleStatusNewCardAndLookups) {
    ASSERT_TRUE(client.Produce(5, 1, 719, 2, 2, "", "Eva", "Berg", today(), 311, 6,
                               "04C0FFEE", true))
        << client.ErrorText();
    const int32_t serial = client.ResultCode();
    const TTicketResponse t = client.ProduceResponse().ticket;
    EXPECT_EQ(t.apid, 10);
    EXPECT_EQ(t.gsnr, 1234);
    EXPECT_FALSE(t.imrf.empty());
    // imrf must have an even length.
    EXPECT_EQ(t.imrf.size() % 2, 0u);
    // The exact layout, with CRLF and indentation, also fixes the element order depf, chid, dtsn,
    // ckwl.
    EXPECT_NE(sim.lastRequestBody().find("<depf>311</depf>\r\n      <chid>6</chid>\r\n"
                                         "      <dtsn>04C0FFEE</dtsn>\r\n      <ckwl>1</ckwl>"),
              std::string::npos);

    ASSERT_TRUE(client.SetStatus(std::to_string(serial), tsProduced, 6, "04C0FFEE"));
    EXPECT_EQ(client.ResultCode(), 0);
    EXPECT_EQ(sim.ticket(serial)["stat"], 2);

    ASSERT_TRUE(client.ProduceNewCard(serial, 6, true, "04BEEF00")) << client.ErrorText();
    const int32_t renewed = client.ResultCode();
    EXPECT_GT(renewed, serial);
    // Renewing moves the old ticket to tsReNewed on the simulator.
    EXPECT_EQ(sim.ticket(serial)["stat"], tsReNewed);

    ASSERT_TRUE(client.TicketInfo(renewed));
    EXPECT_EQ(client.TicketInfoRecord().srnr, renewed);
    EXPECT_EQ(client.TicketInfoRecord().vorn, "Eva");
    EXPECT_EQ(client.TicketInfoRecord().tznr, 5);

    // Cancelled tickets cannot be blocked: a refusal with the server's text.
    ASSERT_TRUE(client.SetStatus(std::to_string(renewed), tsCancelled, NoCarrier, "0"));
    EXPECT_NE(sim.lastRequestBody().find("<stat>3</stat>\r\n    </qlPaycardStatus>"),
              std::string::npos);
    // true means an answer arrived. A refusal shows only in ResultCode (-31) and in the server's
    // text, while transport failures return false.
    EXPECT_TRUE(client.SetStatus(std::to_string(renewed), tsBlocked, NoCarrier, "0"));
    EXPECT_EQ(client.ResultCode(), -31);
    EXPECT_NE(client.ErrorText().find("storniert"), std::string::npos) << client.ErrorText();
}

TEST_F(ServerLink, TicketInfoBySerialAndByCode) {
    ASSERT_TRUE(client.TicketInfo(4599120));
    // A numeric lookup sends the serial as the srnr attribute.
    EXPECT_NE(sim.lastRequestBody().find("srnr=\"4599120\"/>"), std::string::npos);
    EXPECT_EQ(client.TicketInfoRecord().vmnr, 20417);
    EXPECT_EQ(client.TicketInfoRecord().nacn, "O'Hara");
    EXPECT_EQ(client.TicketInfoRecord().akad, "Dr.");

    ASSERT_TRUE(client.TicketInfo(std::string("QL20417-04599120")));
    EXPECT_EQ(client.TicketInfoRecord().srnr, 4599120);

    EXPECT_TRUE(client.TicketInfo(std::string("nirgends")));
    EXPECT_EQ(client.ResultCode(), -30);
    EXPECT_FALSE(client.ErrorText().empty());
    // A failed lookup leaves no stale record behind: srnr is back to 0.
    EXPECT_EQ(client.TicketInfoRecord().srnr, 0);
}

TEST_F(ServerLink, WhitelistEntries) {
    const common::DateTime from = common::SystemClock().Now();
    const common::DateTime to{from.year + 1, 4, 30, 23, 59, 59};
    ASSERT_TRUE(client.WhitelistEntry(6, "04AA0001", 5, 1, from, to)) << client.ErrorText();
    EXPECT_EQ(client.ResultCode(), 0);
    EXPECT_EQ(client.WhitelistResponse().lfdn, 501);
    EXPECT_EQ(sim.whitelist().size(), 1u);

    // The same entry a second time is refused with -40 and lfdn reset to 0.
    EXPECT_TRUE(client.WhitelistEntry(6, "04AA0001", 5, 1, from, to));
    EXPECT_EQ(client.ResultCode(), -40);
    EXPECT_EQ(client.WhitelistResponse().lfdn, 0);
}

TEST_F(ServerLink, WrongPinIsARefusal) {
    client.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpPort()), "0000", sim.qlid(), false);
    // A wrong PIN is an answered refusal (true, -11) and leaves the profile empty.
    EXPECT_TRUE(client.Startup());
    EXPECT_EQ(client.ResultCode(), -11);
    EXPECT_EQ(client.ErrorText(), "PIN ist falsch");
    EXPECT_TRUE(client.Profile().cardTypes.empty());
}

TEST_F(ServerLink, InjectedFaults) {
    // A count of 1 makes each fault apply to one request only, so the next call meets a working
    // simulator.
    sim.addFault(nlohmann::json{{"kind", "http-status"}, {"status", 503}, {"count", 1}});
    EXPECT_FALSE(client.Startup());
    EXPECT_EQ(client.ResultCode(), -1);
    EXPECT_NE(client.ErrorText().find("503"), std::string::npos) << client.ErrorText();

    sim.addFault(nlohmann::json{{"kind", "broken-xml"}, {"count", 1}});
    EXPECT_FALSE(client.Startup());
    // Broken XML gives false with -13, telling it apart from HTTP failures (-1).
    EXPECT_EQ(client.ResultCode(), -13);

    sim.addFault(nlohmann::json{{"kind", "refuse"},
                                {"rslt", -5},
                                {"info", "Gesperrt & gut"},
                                {"op", "produce"},
                                {"count", 1}});
    EXPECT_TRUE(producePaper());
    EXPECT_EQ(client.ResultCode(), -5);
    // The refusal text arrives unescaped, with a plain "&".
    EXPECT_EQ(client.ErrorText(), "Gesperrt & gut");
    EXPECT_EQ(client.ProduceResponse().ticket.srnr, 0);

    // A slow answer: the pump keeps running while the worker waits.
    sim.addFault(nlohmann::json{{"kind", "delay"}, {"delay_ms", 300}, {"count", 1}});
    int pumped = 0;
    client.SetPump([&] { ++pumped; });
    EXPECT_TRUE(client.TicketInfo(4600017));
    // More than one pump call shows the pump is called over and over during the wait, not just
    // once.
    EXPECT_GT(pumped, 1);

    // No answer at all: given up after the wait (its clock moved on by the
    // pump), the station can go on.
    common::ManualClock clock;
    // Each pump call advances the manual clock by 1000, so the client's wait runs out without real
    // time passing.
    TQuilletSOAP waiting([&] { clock.Advance(1000); }, clock);
    waiting.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpPort()), sim.pinc(), sim.qlid(),
                      false);
    sim.addFault(nlohmann::json{{"kind", "hang"}, {"op", "status"}, {"count", 1}});
    EXPECT_FALSE(waiting.SetStatus("4600017", tsProduced, NoCarrier, "0"));
    EXPECT_EQ(waiting.ResultCode(), -1);
    EXPECT_EQ(waiting.ErrorText(), "");
    sim.clearFaults();
    // After a given-up request the same client object works again.
    EXPECT_TRUE(waiting.Startup());
    EXPECT_EQ(waiting.ResultCode(), 0);
}

TEST_F(ServerLink, HttpsWithTheSimulatorsCertificate) {
    client.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpsPort()), sim.pinc(), sim.qlid(),
                     true);
    EXPECT_FALSE(client.Startup());  // unknown authority
    EXPECT_EQ(client.ResultCode(), -1);
    EXPECT_FALSE(client.ErrorText().empty());

    // With the simulator's certificate given as CA, the HTTPS start succeeds.
    client.SetTlsOptions({true, sim.certPath().string()});
    EXPECT_TRUE(client.Startup()) << client.ErrorText();
    EXPECT_EQ(client.ResultCode(), 0);
    EXPECT_FALSE(client.Profile().prices.empty());
}
