// Reading, cancelling, blocking and releasing sold cards against server-sim
// and device-sim: what the operator sees, what the store, the server and the
// card hold afterwards.
#include "issue/texts.h"
#include "maintenance_fixture.h"

namespace mirandol {
namespace {

// Appended to every cancel warning question; the leading \r separates it from the question, as in
// the other multi-part texts.
const char* const kIrreversible = "\rDer Vorgang kann nicht rückgängig gemacht werden!";

class Maintenance : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
    }
};

// The card's sale is found, its row selected in the sales list, and its
// carrier IDs count from then on.
TEST_F(Maintenance, ReadCardFindsItsSaleAndTakesItsIds) {
    // The second sale is newer, so in the sales list it sits above the first one, which is why row
    // 1 ends up selected.
    const store::SaleRecord sale = sell("1001");
    sell("2002");
    presentCard("1001");
    // The IDs are overwritten with other values, so the checks below prove that reading the card
    // set them back from the sale's apid and gsnr.
    station->settings().ApplId = 1;
    station->settings().CompId = 2;
    maintenance().btnReadClick();
    ASSERT_TRUE(maintenance().lastSale());
    EXPECT_EQ(maintenance().lastSale()->id, sale.id);
    EXPECT_EQ(view.lists.selected, 1u);  // below the newer sale
    EXPECT_EQ(station->lists().SelectedSale().id, sale.id);
    EXPECT_EQ(station->settings().ApplId, sale.apid);
    EXPECT_EQ(station->settings().CompId, sale.gsnr);
    EXPECT_TRUE(view.errors.empty());

    // An unknown card yields one error naming chip and serial; it is still kept as lastCard, and
    // the device is closed again.
    presentCard("9999");
    maintenance().btnReadClick();
    EXPECT_EQ(view.errors,
              std::vector<std::string>{"Karte 6-9999 wurde nicht in der Datenbank gefunden!"});
    EXPECT_EQ(maintenance().lastCard(), (cards::CarrierIdentity{6, "9999"}));
    EXPECT_EQ(station->deviceHandle(), -1);
}

TEST_F(Maintenance, CancelWipesTheCardAtTheServerAndInTheStore) {
    const store::SaleRecord sale = sell("1001");
    ASSERT_EQ(layers().size(), 1u);
    // clearLog drops the device traffic of the sale, so sawLed and commands count only what the
    // cancel sends.
    sim->clearLog();
    view.questionAnswers = {true};
    // An empty argument means no list row is given; the sale is found from the card at the reader.
    maintenance().btnCancelClick({});

    EXPECT_EQ(view.warningQuestions,
              std::vector<std::string>{
                  issue::Format("Wollen Sie die Karte mit der Seriennummer %d wirklich stornieren?",
                                sale.srnr) +
                  kIrreversible});
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(row(sale.id).stat, store::tsCancelled);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsCancelled);
    // The server marks the ticket cancelled but keeps the carrier serial in dtsn.
    EXPECT_EQ(server->ticket(sale.srnr)["dtsn"], "1001");
    EXPECT_TRUE(layers().empty());
    // The list row shows storniert, and the block button is disabled for a cancelled sale.
    EXPECT_EQ(view.lists.sales->Cell(view.lists.selected, lists::scStatus), "storniert");
    EXPECT_FALSE(view.lists.buttons.blockEnabled);
    // Accepted (8, 0, 1, 1), then the wipe's tone and (15, 3, 3, 0).
    EXPECT_TRUE(sawLed("8,0,1,1"));
    EXPECT_TRUE(sawLed("15,3,3,0"));
    // One 'T' command is sent here; when the device refuses the deletion, none is sent.
    EXPECT_EQ(commands('T'), 1);
    // After the question, the station asks for the card again before it wipes the layer.
    EXPECT_TRUE(view.waited("Karte bitte zum Stornieren zum Lesegerät halten"));
    EXPECT_TRUE(maintenance().journal().Pending(server->qlid()).empty());
    EXPECT_EQ(station->deviceHandle(), -1);
    EXPECT_TRUE(view.mainWindowEnabled);

    // Once more: the store knows it is cancelled.
    view.questionAnswers = {true};
    // The second cancel stops at the store check: an error, and no second warning question.
    maintenance().btnCancelClick({});
    EXPECT_EQ(view.errors.back(),
              issue::Format("Karte mit Nummer %d auf Datenträger 6-1001 ist bereits storniert!",
                            sale.srnr));
    EXPECT_EQ(view.warningQuestions.size(), 1u);
}

TEST_F(Maintenance, CancelOfAnUnknownCardIsRefused) {
    presentCard("9999");
    sim->clearLog();
    // With no sale for 9999, the cancel is refused before the question, the acceptance LED and any
    // status request.
    maintenance().btnCancelClick({});
    EXPECT_EQ(view.errors,
              std::vector<std::string>{"Karte 6-9999 wurde nicht in der Datenbank gefunden!\r"
                                       "Karte kann nicht storniert werden!"});
    EXPECT_TRUE(view.warningQuestions.empty());
    EXPECT_FALSE(sawLed("8,0,1,1"));
    EXPECT_EQ(requests("status"), 0);
}

// Blocked, renewed and unconfirmed sales are refused without a word; the
// reader shows (2, 1, 1, 0).
TEST_F(Maintenance, CancelOfABlockedRenewedOrUnconfirmedSaleIsRefusedSilently) {
    const store::SaleRecord sale = sell("1001");
    for (int32_t status : {store::tsBlocked, store::tsReNewed, store::tsProducedNotCommitted}) {
        SCOPED_TRACE(status);
        // Each status is set directly in the store, so only the station's own check is exercised;
        // the server's ticket stays produced.
        station->store().SetSaleStatus(sale.id, status);
        sim->clearLog();
        maintenance().btnCancelClick({});
        EXPECT_TRUE(view.errors.empty());
        EXPECT_TRUE(view.warningQuestions.empty());
        EXPECT_TRUE(sawLed("2,1,1,0"));
        EXPECT_FALSE(sawLed("8,0,1,1"));
        EXPECT_EQ(row(sale.id).stat, status);
    }
    EXPECT_EQ(requests("status"), 1);  // the sale's confirmation only
    // The layer stays on the card throughout.
    EXPECT_EQ(layers().size(), 1u);
}

TEST_F(Maintenance, CancelOfAPreparedSaleNeedsNoSecondCardAndWipesNothing) {
    // Builds a prepared sale as in the sale test with the swapped card: tsInProduction, with
    // nothing on the card.
    view.onWaitingText = [this](const std::string& text) {
        if (text == "Ticket wird produziert ...") presentCard("2002");  // swapped: not written
    };
    page().bFreigabeClick();
    // The handler is cleared so later waits no longer swap the card.
    view.onWaitingText = nullptr;
    const store::SaleRecord sale = *lastSale();
    ASSERT_EQ(sale.stat, store::tsInProduction);
    presentCard("1001");
    sim->clearLog();
    view.waitingTexts.clear();
    view.questionAnswers = {true};
    maintenance().btnCancelClick({});
    EXPECT_EQ(view.warningQuestions,
              std::vector<std::string>{
                  issue::Format(
                      "Wollen Sie vorbereitete Karte mit der Seriennummer %d wirklich stornieren?",
                      sale.srnr) +
                  kIrreversible});
    // There is no second card wait and no 'K' command reaches the device, since a prepared sale
    // has no layer to wipe.
    EXPECT_FALSE(view.waited("Karte bitte zum Stornieren zum Lesegerät halten"));
    EXPECT_EQ(commands('K'), 0);
    EXPECT_EQ(row(sale.id).stat, store::tsCancelled);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsCancelled);
}

// A different card in the second wait is refused until the first one comes
// back; aborting there changes nothing.
TEST_F(Maintenance, SecondWaitTakesOnlyTheFirstCard) {
    const store::SaleRecord sale = sell("1001");
    sell("2002");
    view.questionAnswers = {true};
    // At the card wait, 2002 is swapped in; when the station asks for the correct card, 1001 is
    // brought back and the cancel goes on.
    view.onWaitingText = [this](const std::string& text) {
        if (text == "Karte bitte zum Stornieren zum Lesegerät halten") presentCard("2002");
        if (text == "Bitte die korrekte Karte auflegen") presentCard("1001");
    };
    presentCard("1001");
    maintenance().btnCancelClick({});
    EXPECT_TRUE(view.waited("Bitte die korrekte Karte auflegen"));
    EXPECT_EQ(row(sale.id).stat, store::tsCancelled);
    EXPECT_EQ(server->ticket(sale.srnr)["dtsn"], "1001");
    EXPECT_TRUE(layers().empty());  // the first card's layer, wiped

    // The second sale is looked up by its carrier, because the return value of sell("2002") was
    // not kept.
    const store::SaleRecord other = *station->store().FindSaleByCarrier(server->qlid(), 6, "2002");
    presentCard("2002");
    view.questionAnswers = {true};
    view.onWaitingText = [this](const std::string& text) {
        if (text == "Karte bitte zum Stornieren zum Lesegerät halten") {
            presentCard("1001");
            // The threshold is set relative to the polls so far, so the abort comes 50 polls into
            // this wait, while the wrong card 1001 lies at the reader.
            view.abortAfterPolls = view.polls + 50;
        }
    };
    maintenance().btnCancelClick({});
    // After the abort, the store, the server and the error list are unchanged for the second sale.
    EXPECT_EQ(row(other.id).stat, store::tsProduced);
    EXPECT_EQ(serverStatus(other.srnr), store::tsProduced);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(Maintenance, CancelRefusedByTheServerChangesNothing) {
    const store::SaleRecord sale = sell("1001");
    // The status request that carries the cancellation is refused once with -31.
    server->addFault(nlohmann::json{{"kind", "refuse"},
                                    {"rslt", -31},
                                    {"info", "Nicht erlaubt"},
                                    {"op", "status"},
                                    {"count", 1}});
    view.questionAnswers = {true};
    maintenance().btnCancelClick({});
    // The error text gives the code and then the server's info after the exclamation mark.
    EXPECT_EQ(view.errors, std::vector<std::string>{"Fehler -31 beim Stornieren! Nicht erlaubt"});
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(layers().size(), 1u);
    // A refused cancel leaves no pending journal entry, and the card keeps its layer.
    EXPECT_TRUE(maintenance().journal().Pending(server->qlid()).empty());
}

// The device refuses the deletion: cancelled at the server and in the store,
// the card keeps its layer, and no success signal sounds.
TEST_F(Maintenance, CardNotWipedIsReportedAfterTheCancellation) {
    const store::SaleRecord sale = sell("1001");
    sim->fault("status 97 once on=K");
    sim->clearLog();
    view.questionAnswers = {true};
    maintenance().btnCancelClick({});
    EXPECT_EQ(view.errors, std::vector<std::string>{"Karte konnte nicht korrekt gelöscht werden!"});
    EXPECT_EQ(row(sale.id).stat, store::tsCancelled);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsCancelled);
    EXPECT_EQ(layers().size(), 1u);
    EXPECT_FALSE(sawLed("15,3,3,0"));
    EXPECT_EQ(commands('T'), 0);
    // lastResult keeps the nonzero code of the refused deletion.
    EXPECT_NE(station->lastResult(), 0);
}

TEST_F(Maintenance, BlockAndReleaseLeaveTheCardAlone) {
    const store::SaleRecord sale = sell("1001");
    view.waitingTexts.clear();
    sim->clearLog();
    // btnBlockClick toggles the state: a produced sale is blocked and a blocked one is released.
    // Both steps change only the server and the store.
    maintenance().btnBlockClick(selected(sale.id));
    EXPECT_EQ(row(sale.id).stat, store::tsBlocked);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsBlocked);
    maintenance().btnBlockClick(selected(sale.id));
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsProduced);
    EXPECT_TRUE(view.waitingTexts.empty());
    EXPECT_TRUE(sim->receivedCommands().empty());  // the device was not even opened
    EXPECT_TRUE(view.warningQuestions.empty() && view.questions.empty());

    server->addFault(nlohmann::json{
        {"kind", "refuse"}, {"rslt", -32}, {"info", "Fremd"}, {"op", "status"}, {"count", 2}});
    maintenance().btnBlockClick(selected(sale.id));
    // The refused block left the sale produced; setting tsBlocked directly makes the next click a
    // release, so both messages appear.
    station->store().SetSaleStatus(sale.id, store::tsBlocked);
    maintenance().btnBlockClick(selected(sale.id));
    EXPECT_EQ(view.errors,
              (std::vector<std::string>{"Fehler -32 beim Sperren der Karte! Fremd",
                                        "Fehler -32 beim Freigeben der Karte! Fremd"}));
    EXPECT_EQ(row(sale.id).stat, store::tsBlocked);

    // Other statuses and the empty row: nothing at all.
    const int asked = requests("status");
    station->store().SetSaleStatus(sale.id, store::tsCancelled);
    maintenance().btnBlockClick(selected(sale.id));
    maintenance().btnBlockClick({});
    EXPECT_EQ(requests("status"), asked);
}

// The list's row and the block button follow the selected sale, which stays
// selected.
TEST_F(Maintenance, BlockedRowAndCaptionInTheList) {
    const store::SaleRecord sale = sell("1001");
    sell("2002");
    ASSERT_TRUE(station->lists().SelectSale(sale.id, sale.srnr));
    // The row index is kept to show that the selection does not move when the status changes.
    const std::size_t row = view.lists.selected;
    maintenance().btnBlockClick(station->lists().SelectedSale());
    EXPECT_EQ(view.lists.sales->Cell(row, lists::scStatus), "gesperrt");
    EXPECT_EQ(view.lists.selected, row);
    EXPECT_EQ(view.lists.buttons.blockCaption, "Karte freigeben");
    // Reproduction is disabled while the sale is blocked and comes back on release.
    EXPECT_FALSE(view.lists.buttons.reproduceEnabled);

    maintenance().btnBlockClick(station->lists().SelectedSale());
    EXPECT_EQ(view.lists.sales->Cell(row, lists::scStatus), "produziert");
    EXPECT_EQ(view.lists.buttons.blockCaption, "Karte sperren");
    EXPECT_TRUE(view.lists.buttons.reproduceEnabled);
}

TEST_F(Maintenance, DeviceNotReadyOpensTheSettings) {
    station->settings().DevicePort = 5;  // nothing there
    // Cancel opens the device first, so a wrong port fails before any question or server request.
    maintenance().btnCancelClick({});
    EXPECT_EQ(view.panelText, "Verbindungsfehler " + std::to_string(station->lastResult()));
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_EQ(station->deviceHandle(), -1);
}

}  // namespace
}  // namespace mirandol
