// Selling through mirandol-cli, and killing it (SIGKILL) in the middle of a
// sale: what the store holds afterwards, what the next start shows, and that
// the server produces each ticket once.
#include <fstream>

#include "cli_fixture.h"
#include "settings/station_settings.h"
#include "store/produce_journal.h"

namespace clitest {
namespace {

using mirandol::gtReadomatV2i;

const std::vector<std::string> kSale{"issue",   "--card-type", "Tageskarte", "--person-type",
                                     "Erwachsener", "--field",  "NACHNAME=O'Neill",
                                     "--field", "VORNAME=Eva", "--field", "GESCHLECHT=weiblich"};

class CliSale : public CliFixture {
  protected:
    void SetUp() override {
        startServer();
        startDevice();
        writeStation(gtReadomatV2i);
    }
    std::size_t recordedRequests() {
        store::SalesStore s;
        EXPECT_TRUE(s.OpenSalesStore(home.path()));
        store::ProduceJournal journal(s);
        journal.Open();
        return journal.Pending(server->qlid()).size();
    }
    void killSaleWhen(const std::function<bool()>& reached) { killWhen(kSale, reached); }
};

TEST_F(CliSale, SellsACard) {
    device->command("carrier present 6 305419896");
    const auto r = run(kSale);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(contains(r.out["messages"], "Karte bitte zum Lesegerät halten")) << r.text;
    EXPECT_TRUE(contains(r.out["messages"], "Ticket wird produziert ..."));
    EXPECT_EQ(r.out["messages"].back(), "Tageskarte Erwachsener produziert");
    const auto& sale = r.out["sale"];
    EXPECT_EQ(sale["stat"], 2);
    EXPECT_EQ(sale["nacn"], "O´Neill");
    EXPECT_EQ(sale["gesc"], 2);
    EXPECT_EQ(sale["kcnr"], "305419896");
    EXPECT_EQ(sale["ptyp"], 1);
    EXPECT_EQ(server->ticket(sale["srnr"])["stat"], 2);

    const auto status = run({"status"});
    EXPECT_EQ(status.out["unconfirmed"], 0);
    EXPECT_EQ(status.out["unwritten"], 0);
}

TEST_F(CliSale, NoCardWithinTheTimeoutIsAnAbort) {
    std::vector<std::string> args{"--timeout", "1"};
    args.insert(args.end(), kSale.begin(), kSale.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 1) << r.text;
    EXPECT_TRUE(r.out["sale"].is_null());
    EXPECT_EQ(r.out["messages"], nlohmann::json::array({"Karte bitte zum Lesegerät halten"}));
    EXPECT_EQ(serverRequests("produce"), 0);
}

TEST_F(CliSale, MissingSurnameIsNamed) {
    const auto r = run({"issue", "--card-type", "Tageskarte", "--person-type", "Erwachsener",
                        "--field", "VORNAME=Eva"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["messages"],
              nlohmann::json::array({"Das Feld \"Familienname\" benötigt eine Eingabe!"}));
    const auto offered = run({"issue", "--card-type", "Flugticket", "--person-type", "Erwachsener"});
    EXPECT_EQ(offered.status, 1);
    EXPECT_EQ(offered.out["error"], "card type not offered: Flugticket");
}

// Killed while the server produces: the request is on record, no sale; the
// next start shows it with the holder's data until --yes settles it.
TEST_F(CliSale, KilledBeforeTheProduceReplyLeavesTheRequestOnRecord) {
    device->command("carrier present 6 1001");
    server->addFault(std::string("delay:delay_ms=20000,op=produce,count=1"));
    killSaleWhen([&] { return serverRequests("produce") == 1; });
    EXPECT_TRUE(storedSales().empty());
    EXPECT_EQ(recordedRequests(), 1u);
    server->clearFaults();

    const auto shown = run({"status"});
    ASSERT_EQ(shown.status, 0) << shown.text;
    ASSERT_EQ(shown.out["messages"].size(), 1u) << shown.text;
    const std::string text = shown.out["messages"][0];
    EXPECT_NE(text.find("Tageskarte, Erwachsener"), std::string::npos) << text;
    EXPECT_NE(text.find("Eva O´Neill"), std::string::npos) << text;
    EXPECT_NE(text.find("Karte 6-1001"), std::string::npos) << text;
    EXPECT_EQ(shown.out["produce_requests"].size(), 1u);
    const auto settled = run({"--yes", "status"});
    EXPECT_EQ(settled.out["produce_requests"].size(), 0u);
    EXPECT_EQ(recordedRequests(), 0u);
    EXPECT_EQ(serverRequests("produce"), 1);  // nothing produced again
}

// Killed while the card is written: the sale is stored at 1 (to be written),
// nothing is left on record, and nothing is produced again.
TEST_F(CliSale, KilledDuringTheWriteLeavesTheSaleToBeWritten) {
    device->command("carrier present 6 1002");
    device->fault("delay 20000 once on=J");
    killSaleWhen([&] {
        for (const auto& f : device->received())
            if (f.letter == 'J') return true;
        return false;
    });
    const auto sales = storedSales();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].stat, store::tsInProduction);
    EXPECT_EQ(recordedRequests(), 0u);
    const auto status = run({"status"});
    EXPECT_EQ(status.out["unwritten"], 1);
    EXPECT_EQ(status.out["unconfirmed"], 0);
    EXPECT_EQ(status.out["messages"], nlohmann::json::array());
    EXPECT_EQ(serverRequests("produce"), 1);
}

// Killed after the write, while the server is asked to confirm: the sale is
// stored as produced and not confirmed, and the next login confirms it.
TEST_F(CliSale, KilledDuringTheConfirmationIsConfirmedAtTheNextLogin) {
    device->command("carrier present 6 1003");
    server->addFault(std::string("delay:delay_ms=20000,op=status,count=1,process=false"));
    killSaleWhen([&] { return serverRequests("status") == 1; });
    auto sales = storedSales();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].stat, store::tsProducedNotCommitted);
    EXPECT_EQ(sales[0].ptyp, 1);
    EXPECT_EQ(server->ticket(sales[0].srnr)["stat"], 1);
    EXPECT_EQ(recordedRequests(), 0u);

    const auto resent = run({"resend"});
    ASSERT_EQ(resent.status, 0) << resent.text;
    ASSERT_EQ(resent.out["sales"].size(), 1u);
    EXPECT_EQ(resent.out["sales"][0]["stat"], 2);
    EXPECT_EQ(server->ticket(sales[0].srnr)["stat"], 2);
    EXPECT_EQ(serverRequests("produce"), 1);
}

}  // namespace
}  // namespace clitest
