// The card maintenance on a Windows-printer station (device type 20): no
// reader, so cancel acts on the selected sale, and the re-issue prints the
// paper ticket again into the station's PDF printer.
#include "issue/texts.h"
#include "maintenance_fixture.h"
#include "testsupport/pdf_pages.h"
#include "testsupport/print_server.h"

namespace mirandol {
namespace {

class PaperMaintenance : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), dir / "GC000020.TED");
        writeIni(gtWindowsPrinter, "Standarddrucker=" + pdf.string() + "\r\n");
        startStation();
        choose("Tageskarte", "Erwachsener");
        type("", "Berg", "Eva");
    }
    // A day card printed and confirmed (status 2, print kind 0); the printed
    // file removed again.
    store::SaleRecord sellPaper() {
        page().bFreigabeClick();
        const store::SaleRecord sale = *lastSale();
        EXPECT_EQ(sale.stat, store::tsProduced) << view.panelText;
        std::filesystem::remove(pdf);
        view = RecordingView();
        return sale;
    }
    // The codes on the printed ticket.
    std::vector<std::string> printedCodes() {
        const auto png = testsupport::RenderPdfPage(pdf, 1, 150);
        return png ? testsupport::DecodeBarcodes(*png) : std::vector<std::string>{};
    }
    const std::filesystem::path pdf = dir / "tickets.pdf";
};

TEST_F(PaperMaintenance, CancelActsOnTheSelectedSale) {
    const store::SaleRecord sale = sellPaper();
    station->store().SetSaleStatus(sale.id, store::tsInProduction);
    maintenance().btnCancelClick(selected(sale.id));  // at 1: refused without a word
    EXPECT_TRUE(view.warningQuestions.empty());

    station->store().SetSaleStatus(sale.id, store::tsProduced);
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

// A reprint prints the same ticket again and changes and says nothing; when
// the printer refuses it, nothing is said either.
TEST_F(PaperMaintenance, ReprintChangesAndSaysNothing) {
    const store::SaleRecord sale = sellPaper();
    const int asked = requests("status");
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_TRUE(maintenance().reprinted());
    EXPECT_EQ(printedCodes(), std::vector<std::string>{sale.imaq});

    std::filesystem::remove(pdf);
    station->settings().Standarddrucker = testsupport::PrintServer::kClosedQueue;
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_FALSE(maintenance().reprinted());

    EXPECT_EQ(view.panelText, "");
    EXPECT_TRUE(view.errors.empty() && view.infos.empty() && view.questions.empty());
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(requests("status"), asked);
    EXPECT_EQ(station->deviceHandle(), -1);
}

// A ticket whose print failed waits at 1; its button offers "Karte drucken",
// which prints it and confirms the production as the sale would have.
TEST_F(PaperMaintenance, UnprintedTicketIsPrintedAndConfirmed) {
    testsupport::PrintServer::Shared();
    station->settings().Standarddrucker = testsupport::PrintServer::kClosedQueue;
    page().bFreigabeClick();
    const store::SaleRecord sale = *lastSale();
    ASSERT_EQ(sale.stat, store::tsInProduction) << view.panelText;
    ASSERT_TRUE(station->lists().SelectSale(sale.id, sale.srnr));
    EXPECT_EQ(view.lists.buttons.reproduceCaption, "Karte drucken");

    station->settings().Standarddrucker = pdf.string();
    maintenance().btnReproduceClick(station->lists().SelectedSale());
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(row(sale.id).ptyp, store::pkWindowsPrinter);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsProduced);
    EXPECT_EQ(printedCodes(), std::vector<std::string>{sale.imaq});
}

}  // namespace
}  // namespace mirandol
