// The card maintenance on a Windows-printer station (device type 20): no
// reader, so cancel acts on the selected sale, and the re-issue prints the
// paper ticket again, up to the production call the ticket library does not
// offer yet.
#include "issue/texts.h"
#include "maintenance_fixture.h"

namespace mirandol {
namespace {

class PaperMaintenance : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), dir / "GC000020.TED");
        writeIni(gtWindowsPrinter, "Standarddrucker=" + (dir / "tickets.pdf").string() + "\r\n");
        startStation();
        choose("Tageskarte", "Erwachsener");
        type("", "Berg", "Eva");
        page().bFreigabeClick();  // stops at the missing production call: at 1
        sale = *lastSale();
        view = RecordingView();
    }
    // The paper ticket as printed and confirmed.
    void printed() {
        station->store().SetSaleStatus(sale.id, store::tsProduced, store::pkWindowsPrinter);
        server->setTicketStatus(sale.srnr, store::tsProduced);
    }
    store::SaleRecord sale;
};

TEST_F(PaperMaintenance, CancelActsOnTheSelectedSale) {
    maintenance().btnCancelClick(selected(sale.id));  // at 1: refused without a word
    EXPECT_TRUE(view.warningQuestions.empty());

    printed();
    view.questionAnswers = {true};
    maintenance().btnCancelClick(selected(sale.id));
    EXPECT_EQ(view.warningQuestions,
              std::vector<std::string>{
                  issue::Format("Wollen Sie die Karte mit der Seriennummer %d wirklich stornieren?",
                                sale.srnr) +
                  "\rDer Vorgang kann nicht rückgängig gemacht werden!"});
    EXPECT_EQ(row(sale.id).stat, store::tsCancelled);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsCancelled);
    EXPECT_TRUE(view.waitingTexts.empty());
    EXPECT_EQ(maintenance().lastCard(), (cards::CarrierIdentity{12, "0"}));
    const auto last = server->requests().back();
    EXPECT_EQ(last["body"].get<std::string>().find("<chid>"), std::string::npos);
}

// A reprint changes nothing and says nothing; a ticket never printed is
// finished as the issue would, and says why it is not.
TEST_F(PaperMaintenance, ReprintOfAPrintedAndOfAnUnprintedTicket) {
    const int asked = requests("status");
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_EQ(view.panelText, "Fehler -1 beim Drucken");
    EXPECT_EQ(view.line1, "VX_ProduceTicket fehlt in libVendrix.so");
    EXPECT_EQ(row(sale.id).stat, store::tsInProduction);

    printed();
    view = RecordingView();
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_EQ(view.panelText, "");
    EXPECT_TRUE(view.errors.empty() && view.infos.empty() && view.questions.empty());
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(requests("status"), asked);
    EXPECT_EQ(station->deviceHandle(), -1);
}

}  // namespace
}  // namespace mirandol
