// Paper tickets on a Windows-printer station (device type 20): the ticket
// mask file filled from the produce reply and printed through the ticket
// library into a PDF file or a print queue of a print server of the test's
// own; the page is rendered and its code read back.
#include <dlfcn.h>
#include <vendrix.h>

#include "binding/library_calls.h"
#include "issue/paper_ticket.h"
#include "issue_fixture.h"
#include "testsupport/print_server.h"

namespace mirandol {
namespace {

// The print server is up before any test of this program asks the print
// system (the station's other windows and reports do): its client keeps the
// server it first found.
class PrintServerFirst : public ::testing::Environment {
    void SetUp() override { testsupport::PrintServer::Shared(); }
};
[[maybe_unused]] ::testing::Environment* const kPrintServerFirst =
    ::testing::AddGlobalTestEnvironment(new PrintServerFirst);

class PaperTicket : public IssueFixture {
  protected:
    std::string printer;
    void SetUp() override {
        IssueFixture::SetUp();
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), dir / "GC000020.TED");
        startOn((dir / "tickets.pdf").string());
    }
    // The station with `name` as its printer, a day card for Eva Grüner filled in.
    void startOn(const std::string& name) {
        printer = name;
        writeIni(gtWindowsPrinter, "Standarddrucker=" + printer + "\r\nX Korrekur=5\r\n");
        startStation();
        choose("Tageskarte", "Erwachsener");
        type("", "Grüner", "Eva");
    }
    // A variable as the ticket library holds it (a call the station does not bind).
    std::string variable(int32_t image, int32_t number) {
        void* vendrix = dlopen((dir / "libVendrix.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_TRUE(vendrix);
        auto get = reinterpret_cast<decltype(&VX_GetTicketVariable)>(dlsym(vendrix, "VX_GetTicketVariable"));
        char text[256] = {};
        get(image, number, text);
        dlclose(vendrix);
        return text;
    }
    // The codes on page 1 of a printed PDF.
    static std::vector<std::string> codesOn(const std::filesystem::path& pdf) {
        const auto png = testsupport::RenderPdfPage(pdf, 1, 150);
        EXPECT_TRUE(png) << pdf;
        return png ? testsupport::DecodeBarcodes(*png) : std::vector<std::string>{};
    }
    void expectProducedAndConfirmed() {
        EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
        EXPECT_EQ(view.panelColour, PanelColour::LightGreen);
        const auto sale = lastSale();
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->stat, store::tsProduced);
        EXPECT_EQ(sale->chid, 12);
        EXPECT_EQ(sale->kcnr, "0");
        EXPECT_EQ(server->ticket(sale->srnr)["stat"], 2);
        EXPECT_EQ(station->deviceHandle(), -1);
    }
};

TEST_F(PaperTicket, SaleIsPrintedIntoThePdfFileAndConfirmed) {
    ASSERT_TRUE(station->binding().has(Vx::VX_ProduceTicket));
    page().bFreigabeClick();
    expectProducedAndConfirmed();
    EXPECT_TRUE(view.waitingTexts.empty());  // no card to wait for
    ASSERT_TRUE(std::filesystem::exists(printer));
    EXPECT_EQ(codesOn(printer), std::vector<std::string>{lastSale()->imaq});
}

// A deposit card printed on paper stays at 7 at the server until it is
// activated: a confirmation that failed is sent again at the next login as
// 7, not 2, while the sale itself counts as confirmed.
TEST_F(PaperTicket, DepositTicketWhoseConfirmationFailedIsSentAgainAsSeven) {
    choose("Saisonkarte", "Erwachsener");
    page().chbDepotClick(true);
    server->addFault(nlohmann::json{{"kind", "refuse"}, {"rslt", -5}, {"info", "Gesperrt"},
                                    {"op", "status"}, {"count", 1}});
    page().bFreigabeClick();
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    ASSERT_EQ(sale->stat, store::tsProducedNotCommitted);
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 1);

    startStation();  // logs in and sends the confirmation again
    EXPECT_EQ(station->store().FindSaleById(sale->id)->stat, store::tsProduced);
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 7);
}

TEST_F(PaperTicket, SaleGoesThroughThePrintQueue) {
    testsupport::PrintServer& cups = testsupport::PrintServer::Shared();
    const std::size_t before = cups.jobs().size();
    startOn(testsupport::PrintServer::kQueue);
    page().bFreigabeClick();
    expectProducedAndConfirmed();
    const auto job = cups.waitForJob(before, std::chrono::seconds(30));
    ASSERT_TRUE(job);
    EXPECT_EQ(codesOn(*job), std::vector<std::string>{lastSale()->imaq});
}

TEST_F(PaperTicket, QueueThatRejectsTheJobStopsTheSale) {
    testsupport::PrintServer& cups = testsupport::PrintServer::Shared();
    const std::size_t before = cups.jobs().size();
    startOn(testsupport::PrintServer::kClosedQueue);
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Fehler -8 beim Drucken");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->stat, store::tsInProduction);
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 1);  // not reported as produced
    EXPECT_EQ(cups.jobs().size(), before);
}

TEST_F(PaperTicket, TicketVariablesComeFromTheReplyAndTheProfile) {
    page().bFreigabeClick();
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    server::TTicketResponse ticket;
    ticket.nacn = sale->nacn;
    ticket.vorn = sale->vorn;
    ticket.lika = sale->lika;
    ticket.hotl = sale->hotl;
    ticket.imaq = sale->imaq;
    ticket.fdat = sale->fdat;

    ASSERT_TRUE(station->ConnectDevice());
    issue::PaperTicketStation s{&station->binding(), station->deviceHandle(), &station->settings(),
                                &station->soap()->Profile(), dir.path(), "1.14"};
    const int32_t image = issue::PrepareTicketImage(s, {false, false, sale->srnr, ticket});
    ASSERT_GE(image, 0);
    EXPECT_EQ(variable(image, issue::kVarSerial), std::to_string(sale->srnr));
    EXPECT_EQ(variable(image, issue::kVarLastName), "Gr\xFCner");  // windows-1252
    EXPECT_EQ(variable(image, issue::kVarCardType), "Tageskarte");
    EXPECT_EQ(variable(image, issue::kVarProgramVersion), "1.14");
    EXPECT_EQ(variable(image, issue::kVarMemberNumber), "4411");  // the profile's numr
    EXPECT_EQ(variable(image, issue::kVarPositionX), "5");        // xpos 0 + "X Korrekur"
    EXPECT_FALSE(variable(image, issue::kVarValidFrom).empty());
    EXPECT_TRUE(variable(image, issue::kVarValidTo).empty());     // a zero date is left out
    VX_CALL(station->binding(), VX_CloseHandle, image);
    station->DisconnectDevice();
}

TEST_F(PaperTicket, TestPrintGoesToTheGivenPrinterAndRestoresTheSettings) {
    const std::filesystem::path test = dir / "test.pdf";
    page().TestPrint(test.string(), "x", "7");
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_EQ(view.infos[0],
              "Ausdruck ist nun erfolgt - Bitte prüfen Sie die Position und Qualität des Tickets");
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(codesOn(test), std::vector<std::string>{kMakerWebAddress});
    EXPECT_FALSE(std::filesystem::exists(printer));  // not the station's own printer
    EXPECT_EQ(station->settings().Standarddrucker, printer);
    EXPECT_EQ(station->settings().XKorrektur, 5);
    EXPECT_EQ(station->deviceHandle(), -1);
}

TEST_F(PaperTicket, TestPrintOnARejectingQueueSaysWhy) {
    page().TestPrint(testsupport::PrintServer::kClosedQueue, "0", "0");
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0], "Fehler -8 beim Drucken");
    EXPECT_EQ(station->settings().Standarddrucker, printer);
}

}  // namespace
}  // namespace mirandol
