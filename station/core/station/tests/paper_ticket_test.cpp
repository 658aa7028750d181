// Paper tickets on a Windows-printer station (device type 20): the ticket
// mask file filled from the produce reply, up to the production call of the
// ticket library, which this library does not offer yet.
#include <dlfcn.h>
#include <vendrix.h>

#include "binding/library_calls.h"
#include "issue/paper_ticket.h"
#include "issue_fixture.h"

namespace mirandol {
namespace {

class PaperTicket : public IssueFixture {
  protected:
    std::string printer;
    void SetUp() override {
        IssueFixture::SetUp();
        printer = (dir / "tickets.pdf").string();
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), dir / "GC000020.TED");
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
};

TEST_F(PaperTicket, SaleStopsAtTheMissingProductionCall) {
    ASSERT_FALSE(station->binding().has(Vx::VX_ProduceTicket));
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Fehler -1 beim Drucken");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(view.line1, "VX_ProduceTicket fehlt in libVendrix.so");
    EXPECT_TRUE(view.waitingTexts.empty());  // no card to wait for
    const auto sale = lastSale();
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->stat, store::tsInProduction);
    EXPECT_EQ(sale->chid, 12);
    EXPECT_EQ(sale->kcnr, "0");
    EXPECT_EQ(server->ticket(sale->srnr)["stat"], 1);  // not reported as produced
    EXPECT_EQ(station->deviceHandle(), -1);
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

TEST_F(PaperTicket, TestPrintSaysWhyAndRestoresThePrinter) {
    page().TestPrint((dir / "test.pdf").string(), "x", "7");
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0], "Fehler -1 beim Drucken\nVX_ProduceTicket fehlt in libVendrix.so");
    EXPECT_EQ(station->settings().Standarddrucker, printer);
    EXPECT_EQ(station->settings().XKorrektur, 5);
    EXPECT_EQ(station->deviceHandle(), -1);
}

}  // namespace
}  // namespace mirandol
