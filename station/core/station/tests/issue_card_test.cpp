// Selling a card: the issue workflow against server-sim and device-sim, from
// "Karte &ausstellen" to the confirmed sale, and what goes wrong on the way.
#include <zorlink32.h>

#include "common/profile.h"
#include "issue_fixture.h"
#include "store/produce_journal.h"

namespace mirandol {
namespace {

using issue::TariffPage;

// One reader configuration for the parameterised suite: type is written as GerType into
// Mirandol.ini by writeIni, and mode is the device-sim mode that startDevice starts.
struct ReaderCase {
    int type;
    const char* mode;
};

// Builds the station per parameter instead of calling readyToSell, so the same sale runs against
// each reader type; when a test starts, nothing is chosen, typed or presented yet.
class SaleOnReader : public IssueFixture, public ::testing::WithParamInterface<ReaderCase> {
  protected:
    // The order of steps matters: startDevice sets ZORLINK32_PORTS for the station's device
    // library, and the ini must exist before startStation, which asserts that the first activation
    // logs in.
    void SetUp() override {
        IssueFixture::SetUp();
        startDevice(GetParam().mode);
        writeIni(GetParam().type);
        startStation();
    }
};

// Runs one full sale and then a second release on the same card, checking the view, the local
// store, the server's ticket and the card's layers after each.
TEST_P(SaleOnReader, CardIsWrittenStoredAndConfirmed) {
    // The pickers show what the profile sells, the first entries chosen.
    EXPECT_EQ(view.cardTypes.front(), "Saisonkarte");
    EXPECT_TRUE(view.issueEnabled);
    // The profile's first card type is Saisonkarte, so the day card has to be picked explicitly by
    // its text.
    choose("Tageskarte", "Erwachsener");
    EXPECT_EQ(view.price, "  62.50");
    EXPECT_EQ(view.validToCaption, "Gültig bis");
    // The fourth argument is the gender position; with "1" here, the stored sale carries gesc 2.
    type("Dr.", "O'Neill", "Eva", "1");
    // Chip 6 is presentCard's default, which is why the stored sale below has chid 6 and kcnr
    // equal to this serial.
    presentCard("305419896");

    // The whole workflow runs inside this click: card wait, produce request, write and
    // confirmation. The checks right after it therefore see the finished sale.
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
    EXPECT_EQ(view.panelColour, PanelColour::LightGreen);
    EXPECT_TRUE(view.issueInputEnabled);
    EXPECT_TRUE(view.mainWindowEnabled);
    EXPECT_TRUE(view.waited("Ticket wird produziert ..."));
    // A handle of -1 shows the station closed the reader again after the sale.
    EXPECT_EQ(station->deviceHandle(), -1);

    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    // The sale is tsProduced rather than tsProducedNotCommitted because the server took the
    // confirmation, which the ticket's stat 2 shows on the server side.
    EXPECT_EQ(sale->stat, store::tsProduced);
    EXPECT_EQ(sale->ptyp, store::pkCarrier);
    EXPECT_EQ(sale->chid, 6);
    EXPECT_EQ(sale->kcnr, "305419896");
    EXPECT_EQ(sale->nacn, "O\xC2\xB4Neill");  // the typed apostrophe is stored as the accent
    EXPECT_EQ(sale->akad, "Dr.");
    EXPECT_EQ(sale->gesc, 2);
    // Without a deposit, depf stays -1; in the deposit test it holds page().lfdn() instead.
    EXPECT_EQ(sale->depf, -1);
    const auto ticket = server->ticket(sale->srnr);
    EXPECT_EQ(ticket["stat"], 2);
    EXPECT_EQ(ticket["nacn"], "O\xC2\xB4Neill");
    EXPECT_EQ(ticket["dtsn"], "305419896");

    // The entitlement lies on the card under the server's application and company.
    const auto onCard = layers();
    ASSERT_EQ(onCard.size(), 1u);
    EXPECT_NE(onCard[0].find(" apid 10 coid 1234 "), std::string::npos) << onCard[0];
    // The station takes over the IDs of the layer it wrote. The company ID is also stored
    // encrypted under Comp ID in the ini, so it is decrypted before it is compared.
    EXPECT_EQ(station->settings().ApplId, 10);
    EXPECT_EQ(station->settings().CompId, 1234);
    EXPECT_EQ(TNorvaCrypt().Decrypt(common::readProfileString(dir / "Mirandol.ini", "Optionen",
                                                              "Comp ID", "")),
              "1234");
    // Nothing is left unconfirmed or unwritten, and the journal holds no pending request for this
    // server's qlid.
    EXPECT_EQ(view.unconfirmed, 0);
    EXPECT_EQ(view.unwritten, 0);
    EXPECT_TRUE(page().journal().Pending(server->qlid()).empty());

    // The same card again carries this operator's entitlement: refused
    // before the server hears of it.
    const int produced = requests("produce");
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Auf dieser Karte existiert bereits eine Berechtigung!");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    // An unchanged produce count proves the refusal came from reading the card, not from a server
    // answer.
    EXPECT_EQ(requests("produce"), produced);
    // The page points at layer 1, the layer written by the first sale.
    EXPECT_EQ(page().entitlementLayer(), 1);
    EXPECT_EQ(station->deviceHandle(), -1);
}

// The lambda names the instances V2i and Gate; the V2i runs device-sim in bll4 mode and the Gate
// in sio mode.
INSTANTIATE_TEST_SUITE_P(Readers, SaleOnReader,
                         ::testing::Values(ReaderCase{gtReadomatV2i, "bll4"},
                                           ReaderCase{gtReadomatGate, "sio"}),
                         [](const auto& info) {
                             return info.param.type == gtReadomatV2i ? "V2i" : "Gate";
                         });

// Every test starts from readyToSell: a V2i station logged in, with Tageskarte Erwachsener for Eva
// Berg chosen and card 6-1001 at the reader.
class Sale : public IssueFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
    }
};

TEST_F(Sale, CardSwappedBeforeTheWriteIsNotWritten) {
    // onWaitingText fires when the view shows a waiting text. Swapping the card while "Ticket wird
    // produziert ..." is shown puts 2002 at the reader after the produce request but before the
    // write.
    view.onWaitingText = [this](const std::string& text) {
        if (text == "Ticket wird produziert ...") presentCard("2002");
    };
    page().bFreigabeClick();
    // The panel and the log line checked next report the same result, -127.
    EXPECT_EQ(view.panelText, "Fehler -127 beim Beschreiben des Datenträgers");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_NE(logText().find("FAILURE device: write entitlement: result -127: "), std::string::npos)
        << logText();
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    // The sale row exists but stays tsInProduction, and the server ticket stays at 1. A failed
    // write leaves a prepared sale, which maintenance can later cancel without a card.
    EXPECT_EQ(sale->stat, store::tsInProduction);
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 1);  // not confirmed
    EXPECT_TRUE(layers().empty());
    // Putting the original card back does not resume the write; the view counts the sale as
    // unwritten.
    presentCard("1001");
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(view.unwritten, 1);
}

// The reader answers the directory read before the write with a status only:
// nothing was written, so the sale is neither confirmed nor counted as done.
TEST_F(Sale, AReaderThatGivesNoDirectoryBeforeTheWriteWritesNothing) {
    view.onWaitingText = [this](const std::string& text) {
        // The fault is set at the same waiting text as the card swap above, so it reaches the
        // write step rather than the card wait.
        if (text == "Ticket wird produziert ...") sim->command("fault status 80 once on=L");
    };
    page().bFreigabeClick();
    // The code differs from the swap's -127, yet both cases leave the sale tsInProduction with
    // ticket stat 1.
    EXPECT_EQ(view.panelText, "Fehler -13 beim Beschreiben des Datenträgers");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->stat, store::tsInProduction);
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 1);  // not confirmed
    EXPECT_TRUE(layers().empty());
}

TEST_F(Sale, RefusedProduceStoresNothing) {
    // The server refuses the next produce call once; its result -5 and info text Gesperrt both
    // appear in the panel.
    server->addFault(nlohmann::json{{"kind", "refuse"}, {"rslt", -5}, {"info", "Gesperrt"},
                                    {"op", "produce"}, {"count", 1}});
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Fehler -5 (Gesperrt) bei der Kartenproduktion");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    // lastSaleId of -1 and an empty sales list show that a refused produce leaves no sale row,
    // unlike a failed write.
    EXPECT_EQ(page().lastSaleId(), -1);
    EXPECT_EQ(station->store().SalesList(server->qlid())->RecordCount(), 0u);
    EXPECT_TRUE(page().journal().Pending(server->qlid()).empty());  // the server said no
    EXPECT_TRUE(layers().empty());
    EXPECT_TRUE(view.issueInputEnabled);
}

// Only the confirmation (op status) is refused, so the card is written and the sale is kept as
// tsProducedNotCommitted.
TEST_F(Sale, FailedConfirmationIsSentAgainAtTheNextLogin) {
    server->addFault(nlohmann::json{{"kind", "refuse"}, {"rslt", -5}, {"info", "Gesperrt"},
                                    {"op", "status"}, {"count", 1}});
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert (-5/Gesperrt)");
    // Green rather than LightGreen, with the server's result appended, marks a sale that is
    // written but not confirmed.
    EXPECT_EQ(view.panelColour, PanelColour::Green);
    const int64_t id = page().lastSaleId();
    EXPECT_EQ(station->store().FindSaleById(id)->stat, store::tsProducedNotCommitted);
    EXPECT_EQ(view.unconfirmed, 1);
    EXPECT_EQ(layers().size(), 1u);

    startStation();  // the next start logs in and re-sends
    // The sale id stays the same across the restart; only its status moves to tsProduced and the
    // ticket's to 2.
    EXPECT_EQ(station->store().FindSaleById(id)->stat, store::tsProduced);
    EXPECT_EQ(server->ticket(station->store().FindSaleById(id)->srnr)["stat"], 2);
    EXPECT_EQ(view.unconfirmed, 0);
}

TEST_F(Sale, RequiredFieldIsNamedAndNothingHappens) {
    // A surname of blanks only counts as empty, while an empty title passes, since only
    // Familienname is reported.
    type("", "  ", "Eva");
    page().bFreigabeClick();
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_EQ(view.infos[0], "Das Feld \"Familienname\" benötigt eine Eingabe!");
    // Field index 1 is the surname, in the order that type() fills the fields.
    EXPECT_EQ(view.focusedField, 1);
    EXPECT_EQ(view.beeps, 1);
    // Validation stops the click before the card wait and before any server request.
    EXPECT_TRUE(view.waitingTexts.empty());  // no card wait
    EXPECT_EQ(requests("produce"), 0);
}

TEST_F(Sale, AbortDuringTheCardWaitChangesNothing) {
    // With no carrier present, the card wait keeps polling until abortAfterPolls makes the view
    // abort after 50 polls.
    sim->command("carrier remove");
    view.abortAfterPolls = 50;
    page().bFreigabeClick();
    // After the abort the panel stays empty and the window, device and input are back as they were
    // before the click.
    EXPECT_EQ(view.panelText, "");
    EXPECT_TRUE(view.mainWindowEnabled);
    EXPECT_FALSE(view.waitingVisible);
    EXPECT_EQ(station->deviceHandle(), -1);
    EXPECT_EQ(requests("produce"), 0);
    EXPECT_TRUE(view.issueInputEnabled);
}

TEST_F(Sale, DepositSeasonCardOnACardIsConfirmedAsProduced) {
    choose("Saisonkarte", "Erwachsener");
    EXPECT_TRUE(view.depositEnabled);
    // With the deposit ticked, the validity caption switches to its maximum form.
    page().chbDepotClick(true);
    EXPECT_EQ(view.validToCaption, "Gültig bis max.");
    page().bFreigabeClick();
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->stat, store::tsProduced);
    // depf holds the page's lfdn both in the store and on the server.
    EXPECT_EQ(sale->depf, page().lfdn());
    const auto ticket = server->ticket(sale->srnr);
    EXPECT_EQ(ticket["depf"], page().lfdn());
    EXPECT_EQ(ticket["stat"], 2);  // a written card reports 2 whatever the deposit
}

TEST_F(Sale, DepositConfirmationOfAPaperTicketReportsStatusSeven) {
    // A separate SOAP client produces a paper ticket on the server. ConfirmProduction then reports
    // it with sale id -1, pkWindowsPrinter and the deposit flag set, and the ticket gets stat 7
    // where a written card gets 2.
    server::TQuilletSOAP client;
    client.Configure("127.0.0.1", static_cast<uint16_t>(server->httpPort()), server->pinc(),
                     server->qlid(), false);
    ASSERT_TRUE(client.Produce(5, 1, 719, 2, 1, "", "Eva", "Berg", clock.Today(), 311, 12, "0",
                               false));
    // After Produce, ResultCode holds the server's serial number, which is used as srnr.
    const int32_t srnr = client.ResultCode();
    page().ConfirmProduction(-1, store::pkWindowsPrinter, srnr, true, "Saisonkarte", "Erwachsener",
                             {12, "0"});
    EXPECT_EQ(view.panelText, "Saisonkarte Erwachsener produziert");
    EXPECT_EQ(server->ticket(srnr)["stat"], 7);
}

TEST_F(Sale, ConnectionFailureOpensTheSettings) {
    station->settings().DevicePort = 5;  // nothing there
    page().bFreigabeClick();
    // The panel shows the station's last result code, the settings dialog opens once so the port
    // can be corrected, and no produce request is sent.
    EXPECT_EQ(view.panelText, "Verbindungsfehler " + std::to_string(station->lastResult()));
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_EQ(station->deviceHandle(), -1);
    EXPECT_EQ(requests("produce"), 0);
}

}  // namespace
}  // namespace mirandol
