// Tickets through the print system: a PDF file, the queues of a cupsd of
// the test's own (one takes jobs, one rejects them) and the screen preview.
// Pages are rendered with pdftoppm and their codes read with zbarimg.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <fstream>
#include <iterator>

#include "common/clock.h"
#include "handles.h"
#include "library_state.h"
#include "mask_fixture.h"
#include "testsupport/modal_dialogs.h"
#include "testsupport/print_server.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace {

constexpr const char* kCode = "QL7-00004711";
constexpr int kRenderDpi = 100;

// An A4 page: a black square of one inch (200 x 200 dots) and a QR symbol.
std::vector<uint8_t> PageMaskFile() {
    auto square = fixture::Prop(kObjRectangle, 200, 200, 400, 400, kObjNoFrame);
    square.fillColour = 0;
    auto qr = fixture::Prop(kObjBarcode, 1000, 200, 1300, 500, kObjQrCode);
    return fixture::File({fixture::Mask("page", {{square, {}}, {qr, {}}}, 1654, 2339, 1)});
}

class PrintSystem : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    common::ManualClock clock;  // the print system's settle time costs nothing
    int32_t device = -1, image = -1;

    void SetUp() override {
        vendrix::State().clock = &clock;
        setenv("MIRANDOL_HOME", dir.path().c_str(), 1);
        device = VX_GetDeviceHandle(CPrinterDriver::kNoPort);
        image = VX_GetImageHandle(fixture::Save(dir / "page.ted", PageMaskFile()).c_str());
        ASSERT_GE(image, 16);
        ASSERT_EQ(VX_SelectOptMask(image, 0), 0);
        VX_SetCoding(image, 0);
        VX_SetIntegratedBarcode(image, kCode);
    }
    void TearDown() override {
        VX_CloseHandle(image);
        VX_CloseHandle(device);
        unsetenv("MIRANDOL_HOME");
        vendrix::State().clock = &common::SystemClock();
    }
    int32_t Produce() { return VX_ProduceTicket(image, device, 30, 3, 2017); }
    std::string ErrorText() {
        char text[128] = {};
        VX_GetErrorText(device, text);
        return text;
    }
};

// Width in pixels of the inked part of the page's upper left quarter.
int SquareWidth(const QImage& page) {
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width() / 3; ++x)
            if (qGray(page.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
    return right - left + 1;
}

TEST_F(PrintSystem, PdfPrinterWritesTheFaceAtTwoHundredUnitsPerInch) {
    const auto pdf = dir / "Tickets.PDF";
    ASSERT_EQ(VX_PrintToWindowsDevice(device, pdf.c_str()), 0);
    ASSERT_EQ(Produce(), 0);
    const auto png = testsupport::RenderPdfPage(pdf, 1, kRenderDpi);
    ASSERT_TRUE(png);
    EXPECT_EQ(testsupport::DecodeBarcodes(*png), std::vector<std::string>{kCode});
    const QImage page(QString::fromStdString(png->string()));
    EXPECT_LT(page.width(), page.height());  // portrait, as the mask's flag says
    EXPECT_NEAR(page.width(), 827, 2);       // A4 at 100 dpi
    EXPECT_NEAR(SquareWidth(page), kRenderDpi, 2);
}

TEST_F(PrintSystem, QueueGetsThePageAsAJob) {
    testsupport::PrintServer& cups = testsupport::PrintServer::Shared();
    const std::size_t before = cups.jobs().size();
    ASSERT_EQ(VX_PrintToWindowsDevice(device, testsupport::PrintServer::kQueue), 0);
    ASSERT_EQ(Produce(), 0);
    const auto job = cups.waitForJob(before, std::chrono::seconds(30));
    ASSERT_TRUE(job);
    const auto png = testsupport::RenderPdfPage(*job, 1, kRenderDpi);
    ASSERT_TRUE(png);
    EXPECT_EQ(testsupport::DecodeBarcodes(*png), std::vector<std::string>{kCode});
    EXPECT_NEAR(SquareWidth(QImage(QString::fromStdString(png->string()))), kRenderDpi, 2);
}

TEST_F(PrintSystem, FailuresLeaveTheirText) {
    testsupport::PrintServer& cups = testsupport::PrintServer::Shared();
    const std::size_t before = cups.jobs().size();
    ASSERT_EQ(VX_PrintToWindowsDevice(device, testsupport::PrintServer::kClosedQueue), 0);
    EXPECT_EQ(Produce(), VX_E_NO_OUTPUT);
    EXPECT_EQ(ErrorText(), "EndDoc - Fehler 1286");  // the queue does not accept jobs
    EXPECT_EQ(cups.jobs().size(), before);

    // A printer that is not there: its settings cannot be read (phase 5).
    EXPECT_EQ(VX_PrintToWindowsDevice(device, "Kein Drucker"), VX_E_OPEN);
    EXPECT_EQ(Produce(), -21801);
    EXPECT_EQ(ErrorText(), "Allgemeiner Drucker - Fehler 5 -21801");
}

TEST_F(PrintSystem, CardPrinterTakesACardAndPrintsOneUnitPerDot) {
    const auto rawPort = dir / "card-port";
    std::ofstream(rawPort).close();
    const auto pdf = dir / "card.pdf";
    CPrinterDriver& d = *vendrix::Device(device);
    ASSERT_EQ(d.PrintToDevice((rawPort.string() + ":" + pdf.string()).c_str(), nullptr), 0);
    ASSERT_EQ(Produce(), 0);
    std::ifstream in(rawPort, std::ios::binary);
    const std::string sent{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(sent, "\x1bMS\r");  // the card taken, the face through the print system
    const auto png = testsupport::RenderPdfPage(pdf, 1, kRenderDpi);
    ASSERT_TRUE(png);
    EXPECT_EQ(testsupport::DecodeBarcodes(*png), std::vector<std::string>{kCode});
    EXPECT_NEAR(SquareWidth(QImage(QString::fromStdString(png->string()))), kRenderDpi, 2);
}

TEST_F(PrintSystem, DisplayShowsAPreview) {
    ASSERT_EQ(VX_PrintToWindowsDevice(device, "DISPLAY"), 0);
    QString title;
    testsupport::WhenReady(
        [] { return testsupport::TopLevel<QPrintPreviewDialog>("TicketPreview") != nullptr; },
        [&] {
            auto* preview = testsupport::TopLevel<QPrintPreviewDialog>("TicketPreview");
            title = preview->windowTitle();
            preview->close();
        });
    const int32_t before = CTickObject::Counter(-1);
    EXPECT_EQ(Produce(), 0);
    EXPECT_EQ(title, QString("Trevalt ticketing system"));
    EXPECT_EQ(CTickObject::Counter(-1), before);  // the screen counts no tickets
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Up before anything asks the print system: its client keeps the server
    // it first found.
    testsupport::PrintServer::Shared();
    return RUN_ALL_TESTS();
}
