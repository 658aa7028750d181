// The card maintenance through mirandol-cli: searching, reading, cancelling,
// blocking, releasing and re-issuing a sold card, and killing the program
// (SIGKILL) between a change at the server and the card: what the next
// start shows, and that nothing is cancelled or produced twice.
#include "cli_fixture.h"
#include "settings/station_settings.h"

namespace clitest {
namespace {

using mirandol::gtReadomatV2i;

class CliCards : public CliFixture {
  protected:
    void SetUp() override {
        startServer();
        startDevice();
        writeStation(gtReadomatV2i);
    }
    void present(const std::string& serial) { device->command("carrier present 6 " + serial); }
    // A day card for Eva Berg sold on card 6-`serial`; its row.
    nlohmann::json sell(const std::string& serial) {
        present(serial);
        const auto r = run({"issue", "--card-type", "Tageskarte", "--person-type", "Erwachsener",
                            "--field", "NACHNAME=Berg", "--field", "VORNAME=Eva"});
        EXPECT_EQ(r.status, 0) << r.text;
        return r.out["sale"];
    }
    int serverStatus(const nlohmann::json& sale) { return server->ticket(sale["srnr"])["stat"]; }
    std::string id(const nlohmann::json& sale) { return std::to_string(sale["id"].get<int64_t>()); }
    int layersOnCard() {
        int n = 0;
        for (const std::string& line : device->command("carrier show"))
            n += line.rfind("layer ", 0) == 0;
        return n;
    }
};

TEST_F(CliCards, SearchAndReadCard) {
    const auto sale = sell("1001");
    const std::string srnr = std::to_string(sale["srnr"].get<int>());
    auto r = run({"search", srnr});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["sale"]["id"], sale["id"]);
    EXPECT_EQ(r.out["ticket"]["srnr"], sale["srnr"]);
    EXPECT_EQ(r.out["ticket"]["vmnr"], server->qlid());
    EXPECT_EQ(r.out["card_info"]["eKartenID"], "6-1001");
    EXPECT_EQ(r.out["card_info"]["eStatus"], "produziert");
    EXPECT_EQ(r.out["card_info"]["eName"], "Eva Berg");
    EXPECT_EQ(r.out["filter"], "Filter: Seriennummer = " + srnr);

    r = run({"search", "4600017"});  // sold here, not in this store
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.out["sale"].is_null());
    EXPECT_EQ(r.out["card_info"]["eKartenID"], "AI-x-10234-4600017");
    EXPECT_EQ(r.out["card_info"]["eStatus"], "produziert / aktiviert");

    r = run({"search", "XYZ"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["messages"],
              nlohmann::json::array({"Fehler -30 bei der Abfrage: Kein Ticket zum Code XYZ"}));
    EXPECT_TRUE(r.out["card_info"].is_null());
    EXPECT_EQ(r.out["filter"], "Filter: Alle Daten");

    r = run({"read-card"});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["sale"]["id"], sale["id"]);
    present("9999");
    r = run({"read-card"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["messages"].back(), "Karte 6-9999 wurde nicht in der Datenbank gefunden!");
    EXPECT_TRUE(r.out["sale"].is_null());
}

TEST_F(CliCards, BlockReleaseAndCancel) {
    const auto sale = sell("1001");
    auto r = run({"block", id(sale)});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["sale"]["stat"], 4);
    EXPECT_EQ(serverStatus(sale), 4);
    r = run({"block", id(sale)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["error"], "the sale has status 4: its button is not \"Karte sperren\"");
    r = run({"release", id(sale)});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["sale"]["stat"], 2);
    EXPECT_EQ(serverStatus(sale), 2);

    const std::string question =
        "Wollen Sie die Karte mit der Seriennummer " + std::to_string(sale["srnr"].get<int>()) +
        " wirklich stornieren?\rDer Vorgang kann nicht rückgängig gemacht werden!";
    r = run({"cancel", id(sale)});  // answered No
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["messages"], nlohmann::json::array({"Karte bitte zum Lesegerät halten",
                                                        "Karte wird gelesen", question}));
    EXPECT_EQ(r.out["sale"]["stat"], 2);
    r = run({"--yes", "cancel", id(sale)});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["messages"],
              nlohmann::json::array({"Karte bitte zum Lesegerät halten", "Karte wird gelesen",
                                     question, "Karte bitte zum Stornieren zum Lesegerät halten",
                                     "Karte bitte zum Lesegerät halten", "Karte wird gelesen"}));
    EXPECT_EQ(r.out["sale"]["stat"], 3);
    EXPECT_EQ(serverStatus(sale), 3);
    EXPECT_EQ(layersOnCard(), 0);

    EXPECT_EQ(run({"cancel"}).status, 2);
    EXPECT_EQ(run({"release", "abc"}).status, 2);
    EXPECT_EQ(run({"search"}).status, 2);
    r = run({"block", "999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["error"], "no sale with row id 999");
}

TEST_F(CliCards, ReissueGivesANewCard) {
    const auto old = sell("1001");
    present("2002");
    const auto r = run({"--yes", "reissue", id(old)});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["sale"]["stat"], 5);
    EXPECT_EQ(r.out["new_sale"]["stat"], 2);
    EXPECT_EQ(r.out["new_sale"]["kcnr"], "2002");
    EXPECT_EQ(r.out["messages"].back(), "Tageskarte Erwachsener produziert");
    EXPECT_EQ(serverStatus(old), 5);
    EXPECT_EQ(serverStatus(r.out["new_sale"]), 2);
    EXPECT_EQ(layersOnCard(), 1);
}

// Killed after the server cancelled, before the store heard of it: the next
// start asks the server, cancels the row too and says the card may still
// carry its entitlement.
TEST_F(CliCards, KilledBetweenTheServersCancellationAndTheStore) {
    const auto sale = sell("1001");
    server->addFault(std::string("delay:delay_ms=3000,op=status,count=1"));
    killWhen({"--yes", "cancel", id(sale)}, [&] { return serverRequests("status") == 2; });
    EXPECT_EQ(storedSale(sale["id"])->stat, 2);  // the store had not heard of it
    // The server carries the request out once its delay is over.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (serverStatus(sale) != 3 && std::chrono::steady_clock::now() < bound)
        server->requests();  // a round trip, no sleep
    ASSERT_EQ(serverStatus(sale), 3);

    const auto next = run({"status"});
    ASSERT_EQ(next.status, 0) << next.text;
    EXPECT_TRUE(
        mentions(next.out["messages"],
                 "die Berechtigung auf dem Datenträger 6-1001 wurde möglicherweise nicht gelöscht"))
        << next.text;
    EXPECT_EQ(storedSale(sale["id"])->stat, 3);
    EXPECT_EQ(next.out["status_requests"], nlohmann::json::array());
    EXPECT_EQ(serverRequests("status"), 2);  // nothing cancelled twice
    EXPECT_EQ(layersOnCard(), 1);
}

// Killed during the wipe: store and server agree, and the operator is told
// about the card.
TEST_F(CliCards, KilledDuringTheWipe) {
    const auto sale = sell("1001");
    device->clearLog();
    device->fault("delay 20000 once on=K");
    killWhen({"--yes", "cancel", id(sale)}, [&] {
        for (const auto& f : device->received())
            if (f.letter == 'K') return true;
        return false;
    });
    EXPECT_EQ(storedSale(sale["id"])->stat, 3);
    EXPECT_EQ(serverStatus(sale), 3);
    const auto next = run({"status"});
    EXPECT_TRUE(mentions(next.out["messages"], "wurde möglicherweise nicht gelöscht")) << next.text;
    EXPECT_EQ(next.out["status_requests"], nlohmann::json::array());
    EXPECT_EQ(serverRequests("status"), 2);
}

// Killed while the server produces a new card: the next start finds the old
// ticket renewed at the server, renews the row too, and shows the new
// ticket the store lacks until the operator settles it.
TEST_F(CliCards, KilledBeforeTheNewCardsReply) {
    const auto old = sell("1001");
    present("2002");
    server->addFault(std::string("delay:delay_ms=3000,op=newcard,count=1"));
    killWhen({"--yes", "reissue", id(old)}, [&] { return serverRequests("newcard") == 1; });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (serverStatus(old) != 5 && std::chrono::steady_clock::now() < bound) server->requests();
    ASSERT_EQ(serverStatus(old), 5);

    const auto next = run({"status"});
    ASSERT_EQ(next.status, 0) << next.text;
    EXPECT_TRUE(mentions(next.out["messages"], "Für diese neue Karte zur Seriennummer " +
                                                   std::to_string(old["srnr"].get<int>())))
        << next.text;
    EXPECT_EQ(storedSale(old["id"])->stat, 5);
    ASSERT_EQ(next.out["produce_requests"].size(), 1u);
    EXPECT_EQ(next.out["produce_requests"][0]["renews"], old["id"]);
    EXPECT_EQ(next.out["produce_requests"][0]["kcnr"], "2002");
    EXPECT_EQ(serverRequests("newcard"), 1);  // nothing produced twice
}

// Killed while the new card is written: the new sale waits at 1 ("Karte
// schreiben"), which writes it without asking the server to produce again.
TEST_F(CliCards, KilledBeforeTheNewCardIsWritten) {
    const auto old = sell("1001");
    present("2002");
    device->clearLog();
    device->fault("delay 20000 once on=J");
    killWhen({"--yes", "reissue", id(old)}, [&] {
        for (const auto& f : device->received())
            if (f.letter == 'J') return true;
        return false;
    });
    const auto sales = storedSales();
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[0].stat, store::tsInProduction);  // the new one, newest first
    EXPECT_EQ(sales[0].kcnr, "2002");
    EXPECT_EQ(sales[1].stat, store::tsReNewed);
    EXPECT_EQ(server->ticket(sales[0].srnr)["stat"], 1);
    EXPECT_EQ(serverStatus(old), 5);

    const auto status = run({"status"});
    EXPECT_EQ(status.out["unwritten"], 1);
    EXPECT_EQ(status.out["produce_requests"], nlohmann::json::array());
    device->clearFaults();
    const auto written = run({"reissue", std::to_string(sales[0].id)});
    ASSERT_EQ(written.status, 0) << written.text;
    EXPECT_EQ(written.out["sale"]["stat"], 2);
    EXPECT_EQ(server->ticket(sales[0].srnr)["stat"], 2);
    EXPECT_EQ(serverRequests("newcard"), 1);
    // The cut-off write may have reached the card before: "Karte schreiben"
    // then adds the same entitlement once more.
    EXPECT_GE(layersOnCard(), 1);
}

}  // namespace
}  // namespace clitest
