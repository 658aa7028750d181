// Pre-production runs of the station against device-sim (an Inkora Max on
// USB with hoppers, a Readomat) and server-sim, with the run's timer played
// by the test.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "issue_fixture.h"
#include "testsupport/print_server.h"

namespace mirandol {
namespace {

using issue::TariffPage;

class PreProductionRun : public IssueFixture {
  protected:
    PreProduction& run() { return station->preProduction(); }

    // An Inkora Max whose hoppers hold `trays` cards, each a chip card of
    // its own, printing its faces into the test's folder.
    void startCoder(const std::string& trays, const std::string& more = "") {
        startDevice();
        sim->command("trays " + trays);
        sim->command("tray-cards on");
        sim->command("output " + dir.path().string());
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), dir / "GC000020.TED");
        writeIni(gtInkoraMax, more);
        startStation();
        station->SwitchPage(1);
    }

    void choosePreProduction(const std::string& cardType, const std::string& personType,
                             int season = 0) {
        auto at = [](const std::vector<std::string>& list, const std::string& text) {
            return static_cast<int>(std::find(list.begin(), list.end(), text) - list.begin());
        };
        page().SelectCardType(TariffPage::PreProduction, at(view.cardTypes, cardType));
        page().SelectPersonType(TariffPage::PreProduction, at(view.personTypes, personType));
        view.seasonSelected = season;
    }

    // "Vorproduzieren" with this "Stückzahl", then tNextCard as often as it is armed.
    void produce(const std::string& quantity) {
        view.quantity = quantity;
        run().btnProdClick();
        while (view.nextCardTimer) run().tNextCardTimer();
    }

    std::vector<int> feedsFromHoppers() {
        std::vector<int> hoppers;
        for (const auto& f : sim->received())
            if (f.form == "usb" && f.letter == 0x17 && !f.data.empty() && f.data[0] >= 7)
                hoppers.push_back(f.data[0] <= 9 ? f.data[0] - 6 : f.data[0] - 7);
        return hoppers;
    }
};

TEST_F(PreProductionRun, ThreeCardsFromHopperOneThenTwoWithTheirFaces) {
    // "Get Card" 2 is "Schacht 1"; hopper 1 holds one card.
    startCoder("1 5", "Get Card=2\r\nAuto Slot Change=1\r\n");
    ASSERT_EQ(view.cardFeeds[2].text, "Schacht 1");
    choosePreProduction("Saisonkarte", "Erwachsener");
    ASSERT_FALSE(view.seasons.empty());
    ASSERT_TRUE(view.productionEnabled);
    const common::DateTime started = clock.Now();
    produce("3");

    EXPECT_FALSE(run().running());
    ASSERT_EQ(view.preProduced.size(), 3u);
    for (const PreProducedCard& c : view.preProduced) EXPECT_TRUE(c.counted) << c.status;
    EXPECT_EQ(sim->show()["trays"], "0 3");
    // Every card starts at hopper 1: the second and the third find it empty
    // and come from hopper 2 (the ticket library's own feed requests for the
    // card already in place come in between).
    const std::vector<int> hoppers = feedsFromHoppers();
    ASSERT_FALSE(hoppers.empty());
    EXPECT_EQ(hoppers[0], 1);
    int changes = 0;
    for (std::size_t i = 1; i < hoppers.size(); ++i)
        if (hoppers[i] == 2) {
            ++changes;
            EXPECT_EQ(hoppers[i - 1], 1) << "hopper 2 right after hopper 1";
        }
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(sim->show()["printed"], "3");
    EXPECT_EQ(sim->show()["in-position"], "0") << "the last card went out";
    EXPECT_FALSE(view.waitingVisible);
    EXPECT_EQ(station->deviceHandle(), -1);

    // The server registered each card with now as its first day; the store
    // and the list keep the season's dates and the server's reference.
    const auto registered = server->whitelist();
    ASSERT_EQ(registered.size(), 3u);
    const auto shown = view.lists.whitelist;
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->EntryCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const store::WhitelistRecord& row = *shown->Entry(i);
        EXPECT_EQ(row.kcnr, registered[i]["dtsn"].get<std::string>());
        EXPECT_EQ(row.lfdn, registered[i]["lfdn"].get<int>());
        EXPECT_EQ(row.fdat, run().seasonStart());
        EXPECT_EQ(row.tdat, run().seasonEnd());
        const std::string sent = registered[i]["fdat"];
        EXPECT_GE(sent, started.Iso());
        EXPECT_LE(sent, clock.Now().Iso());
        EXPECT_NE(sent, run().seasonStart().Iso());
        EXPECT_EQ(view.preProduced[i].reference, "W" + std::to_string(row.lfdn));
    }
    EXPECT_EQ(view.preProductionStatus, shown->Entry(2)->info);
    EXPECT_EQ(view.preProductionColour, PanelColour::LightGreen);

    // The face's QR code carries the reference; the picture file is gone.
    const std::filesystem::path face = sim->show()["last-png"];
    EXPECT_EQ(testsupport::DecodeBarcodes(face), std::vector<std::string>{view.preProduced[2].reference});
    EXPECT_FALSE(std::filesystem::exists(dir / "bc2d.bmp"));
}

TEST_F(PreProductionRun, WithoutAReferenceTheFaceShowsDashesAndSoapDebugKeepsThePicture) {
    startCoder("5 5", "Get Card=2\r\nSOAP Debug=1\r\n");
    choosePreProduction("Saisonkarte", "Erwachsener");
    server->replyOnce("whitelist",
                      "<x><qlWhitelistResult><rslt>0</rslt><lfdn>0</lfdn><info>ohne Nummer</info>"
                      "</qlWhitelistResult></x>");
    produce("1");
    ASSERT_EQ(view.preProduced.size(), 1u);
    EXPECT_EQ(view.preProduced[0].reference, "W---");
    EXPECT_EQ(testsupport::DecodeBarcodes(sim->show()["last-png"]), std::vector<std::string>{"W---"});
    EXPECT_EQ(testsupport::DecodeBarcodes(dir / "bc2d.bmp"), std::vector<std::string>{"W---"});
    EXPECT_EQ(view.preProductionStatus, "ohne Nummer");
}

TEST_F(PreProductionRun, FailureRows) {
    startCoder("1 0", "Get Card=2\r\nAuto Slot Change=0\r\n");
    choosePreProduction("Saisonkarte", "Erwachsener");

    view.quantity = "zwei";
    run().btnProdClick();
    EXPECT_EQ(view.quantityFocused, 1);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_FALSE(run().running());

    // The server refuses: the card is not stored, the run ends.
    server->addFault(std::string("refuse:rslt=-42,info=Gesperrt,op=whitelist,count=1"));
    produce("2");
    EXPECT_EQ(view.preProductionStatus, "Fehler -42 (Gesperrt) bei der Vorproduktion");
    EXPECT_EQ(view.preProductionColour, PanelColour::LightRed);
    EXPECT_EQ(station->store().WhitelistList(server->qlid())->RecordCount(), 0u);
    EXPECT_FALSE(view.waitingVisible);
    EXPECT_EQ(station->deviceHandle(), -1);

    // The refused card still lies in the printer and is taken; then the
    // hoppers are empty.
    produce("2");
    EXPECT_EQ(run().produced(), 1);
    EXPECT_EQ(view.preProductionStatus.rfind("Fehler ", 0), 0u) << view.preProductionStatus;
    EXPECT_NE(view.preProductionStatus.find("beim Einziehen des Tickets"), std::string::npos);
    EXPECT_NE(logText().find("FAILURE device: pre-production card feed: result "), std::string::npos)
        << logText();
    EXPECT_NE(logText().find("FAILURE server whitelist: refused by the server: rslt -42: Gesperrt"),
              std::string::npos);
    EXPECT_EQ(server->whitelist().size(), 1u);
}

// A device that cannot be connected ends the run with the settings dialog;
// cancelled, it leaves no handle behind, so the next run connects afresh.
TEST_F(PreProductionRun, AFailedConnectLeavesNoHandleForTheNextRun) {
    startDevice();
    writeIni(gtReadomatV2i);
    startStation();
    station->SwitchPage(1);
    choosePreProduction("Saisonkarte", "Erwachsener");
    const int32_t port = station->settings().DevicePort;
    station->settings().DevicePort = 5;  // nothing there
    produce("1");
    EXPECT_EQ(view.panelText, "Verbindungsfehler " + std::to_string(station->lastResult()));
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_FALSE(run().running());
    EXPECT_EQ(station->deviceHandle(), -1);

    station->settings().DevicePort = port;
    presentCard("4001");
    produce("1");
    EXPECT_EQ(run().produced(), 1);
    EXPECT_EQ(server->whitelist().size(), 1u);
}

TEST_F(PreProductionRun, AFaceThatCannotBePrintedLeavesTheCardRegisteredStoredAndOut) {
    startCoder("5 0", "Get Card=2\r\n");
    std::filesystem::remove(dir / "GC000020.TED");
    choosePreProduction("Saisonkarte", "Erwachsener");
    produce("2");
    EXPECT_EQ(run().produced(), 2);
    EXPECT_EQ(sim->show()["printed"], "0");
    EXPECT_EQ(sim->show()["ejected"], "2");
    EXPECT_EQ(server->whitelist().size(), 2u);
    EXPECT_EQ(view.lists.whitelist->EntryCount(), 2u);
    EXPECT_EQ(view.preProductionColour, PanelColour::LightGreen);
    EXPECT_EQ(station->deviceHandle(), -1);
}

// The store refuses the card after the server registered it: the card goes
// out with the reply's text, missing from the whitelist, and the next run
// names it instead of registering it again.
TEST_F(PreProductionRun, ACardTheStoreRefusesIsNamedAtTheNextStart) {
    startDevice();
    writeIni(gtReadomatV2i);
    startStation();
    station->SwitchPage(1);
    choosePreProduction("Saisonkarte", "Erwachsener");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Mirandol.db3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON whitelist "
                           "BEGIN SELECT RAISE(FAIL, 'Datenträger voll'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    presentCard("3001");
    produce("1");
    ASSERT_EQ(server->whitelist().size(), 1u);
    EXPECT_FALSE(view.preProductionStatus.empty());
    EXPECT_NE(view.preProductionStatus.rfind("Fehler", 0), 0u) << view.preProductionStatus;
    EXPECT_EQ(view.preProductionColour, PanelColour::LightGreen);
    EXPECT_EQ(station->store().WhitelistList(server->qlid())->RecordCount(), 0u);
    EXPECT_EQ(view.lists.whitelist->EntryCount(), 0u);
    EXPECT_NE(logText().find("FAILURE store: Datenträger voll"), std::string::npos) << logText();

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    startStation();
    station->SwitchPage(1);
    choosePreProduction("Saisonkarte", "Erwachsener");
    presentCard("3002");
    produce("1");
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].find("Die Karte 6-3001 wurde am "), std::string::npos);
    EXPECT_NE(view.questions[0].find("aber nicht gespeichert"), std::string::npos);
    EXPECT_EQ(server->whitelist().size(), 2u);
    EXPECT_EQ(station->store().WhitelistList(server->qlid())->RecordCount(), 1u);
}

TEST_F(PreProductionRun, TheSecondCardIsRefusedWhileTheFirstLiesOnTheReader) {
    startDevice();
    writeIni(gtReadomatV2i);
    startStation();
    station->SwitchPage(1);
    choosePreProduction("Saisonkarte", "Kind");
    presentCard("1001");
    view.onWaitingText = [this](const std::string& text) {
        if (text == "Bitte die nächste Karte auflegen") presentCard("1002");
    };
    produce("2");
    EXPECT_TRUE(view.waited("Bitte die nächste Karte auflegen"));
    EXPECT_TRUE(view.waited("Karte korrekt produziert"));
    const auto registered = server->whitelist();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0]["dtsn"], "1001");
    EXPECT_EQ(registered[1]["dtsn"], "1002");
}

TEST_F(PreProductionRun, ACardAlreadyStoredIsFinishedWithoutASecondRegistration) {
    startDevice();
    writeIni(gtReadomatV2i);
    startStation();
    station->SwitchPage(1);
    choosePreProduction("Saisonkarte", "Erwachsener");
    presentCard("2001");
    produce("1");
    ASSERT_EQ(server->whitelist().size(), 1u);
    const int lfdn = server->whitelist()[0]["lfdn"];

    // The same card again, as after a run cut off before it went out.
    view.preProduced.clear();
    produce("1");
    EXPECT_EQ(server->whitelist().size(), 1u);
    EXPECT_EQ(requests("whitelist"), 1);
    ASSERT_EQ(view.preProduced.size(), 1u);
    EXPECT_TRUE(view.preProduced[0].counted);
    EXPECT_EQ(view.preProduced[0].reference, "W" + std::to_string(lfdn));
    EXPECT_EQ(view.preProductionStatus,
              "Karte 6-2001 ist bereits vorproduziert (W" + std::to_string(lfdn) +
                  ") - nicht erneut angemeldet");
    EXPECT_EQ(station->store().WhitelistList(server->qlid())->RecordCount(), 1u);

    // For another person type the stored row does not stand for the card:
    // it goes to the server like any other (which here refuses it).
    choosePreProduction("Saisonkarte", "Kind");
    produce("1");
    EXPECT_EQ(requests("whitelist"), 2);
    EXPECT_EQ(view.preProductionStatus.rfind("Fehler -40 (", 0), 0u) << view.preProductionStatus;
    EXPECT_EQ(station->store().WhitelistList(server->qlid())->RecordCount(), 1u);
}

}  // namespace
}  // namespace mirandol
