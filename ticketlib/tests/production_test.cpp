// Tickets produced on device-sim's coders: the carrier must hold the
// ticket's layer afterwards (read back from the simulator and through the
// library) and the printer's face must carry the ticket's code (the QR
// symbol read from the face device-sim saved).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "mask_fixture.h"
#include "sim_printer.h"
#include "testsupport/pictures.h"
#include "testsupport/pdf_pages.h"
#include "vendrix/tick_object.h"

namespace {

using simprinter::Kind;
using simprinter::SimPrinter;

constexpr int32_t kApid = 1, kCoid = 17, kDataMask = 3, kCarrierNumber = 11;
constexpr const char* kCode = "QL7-00002424";

std::vector<uint8_t> BuiltinTable() {
    std::ifstream in(BUILTIN_TDF, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A coder face: the ticket number as text and the ticket's code as a QR
// symbol; mask 0 for the printers' 1016 x 648 cards, mask 1 for the OPOS
// coder's tickets, whose print lines end at line 380.
std::vector<uint8_t> CoderMaskFile() {
    auto number = fixture::Text("Nr. ~Nr/11#00%d|~", 30, 450);
    number.prop.flags |= kObjNoFill;
    const MaskObjectSource qr{fixture::Prop(kObjBarcode, 30, 100, 330, 400, kObjQrCode), {}};
    return fixture::File(
        {fixture::Mask("card", {number, qr}), fixture::Mask("ticket", {number, qr}, 360, 640, 0)});
}

struct Report {
    int32_t action, value, percent;
};
std::vector<Report> g_reports;
int g_transfersAllowed = -1;  // reports of PR_TRANSFER answered 1; -1: all

int32_t Progress(int32_t action, int32_t value, int32_t percent) {
    g_reports.push_back({action, value, percent});
    if (action == PR_TRANSFER && g_transfersAllowed >= 0) return g_transfersAllowed-- > 0;
    return 1;
}

class Production : public ::testing::Test {
  protected:
    testsupport::TempDir home;
    int32_t image = -1;

    void SetUp() override {
        setenv("MIRANDOL_HOME", home.path().c_str(), 1);
        static const std::vector<uint8_t> table = BuiltinTable();
        ASSERT_FALSE(table.empty());
        ZR_SetTDFImage(table.data(), kApid, 1, 8000);
        image = VX_GetImageHandle(fixture::Save(home / "coder.ted", CoderMaskFile()).c_str());
        ASSERT_GE(image, 16);
        ASSERT_EQ(VX_SelectOptMask(image, 0), 0);
        VX_SetTicketIData(image, kCarrierNumber, 2424);
        VX_SetIntegratedBarcode(image, kCode);
        g_reports.clear();
        g_transfersAllowed = -1;
    }
    void TearDown() override {
        VX_CloseHandle(image);
        unsetenv("MIRANDOL_HOME");
    }

    // The device ready to code carrier 14-777 with data mask 3.
    void Ready(SimPrinter& p) {
        p.sim.command("carrier present 14 777");
        if (!p.sim.usbPath().empty()) {
            p.sim.set("mode", "bll4");  // the USB coder's reader speaks the extended forms
            p.sim.command("trays 5");
        }
        ASSERT_EQ(
            VX_SelectOptMask(image, p.sim.lptPath().empty() && p.sim.usbPath().empty() ? 1 : 0), 0);
        ASSERT_EQ(VX_SetConstants(p.device, kApid, kCoid), 0);
        ASSERT_EQ(VX_SelectMask(p.device, kDataMask), 0);
        ASSERT_EQ(VX_SetProgressFunc(p.device, &Progress), 0);
        p.sim.clearLog();
    }

    static bool CarrierHasLayer(SimPrinter& p) {
        for (const std::string& line : p.sim.command("carrier show"))
            if (line.rfind("layer ", 0) == 0 && line.find(" apid 1 coid 17 ") != std::string::npos)
                return true;
        return false;
    }
    // The ticket number as the carrier holds it, read through the library
    // (the directory first: the one the write read is still fresh, but it
    // does not list the layer written).
    static std::string CarrierNumber(SimPrinter& p) {
        const int32_t readBack = VX_GetImageHandle(nullptr);
        char text[64] = {};
        if (VX_ReadDir(p.device, 2000) >= 0 && VX_ReadTicketTrack(readBack, p.device) == 0)
            VX_GetTicketVariable(readBack, kCarrierNumber, text);
        VX_CloseHandle(readBack);
        return text;
    }
    static std::vector<std::string> CodesOnFace(SimPrinter& p, const std::string& key) {
        const std::string png = p.shown(key);
        if (png.empty() || png == "-") return {};
        return testsupport::DecodeBarcodes(png);
    }
};

// Position of the first frame from the host with that letter, or -1.
int FirstFrame(const std::vector<devicesim::WireFrame>& frames, int letter) {
    const auto it = std::find_if(frames.begin(), frames.end(),
                                 [&](const devicesim::WireFrame& f) { return f.letter == letter; });
    return it == frames.end() ? -1 : static_cast<int>(it - frames.begin());
}

TEST_F(Production, CoderTicketOnEveryCoderCodesTheCarrierAndPrintsTheFace) {
    struct Case {
        Kind kind;
        const char* faceKey;
    };
    for (const Case& c : {Case{Kind::Opos, "opos-last-png"}, Case{Kind::Usb, "last-png"},
                          Case{Kind::Lpt, "lpt-last-png"}}) {
        SCOPED_TRACE(c.faceKey);
        SimPrinter p(c.kind);
        Ready(p);
        const int32_t before = CTickObject::Counter(-1);
        ASSERT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), 0);
        EXPECT_EQ(CTickObject::Counter(-1), before + 1);
        EXPECT_TRUE(CarrierHasLayer(p));
        EXPECT_EQ(CodesOnFace(p, c.faceKey), std::vector<std::string>{kCode});
        EXPECT_EQ(CarrierNumber(p), "2424");
        ASSERT_FALSE(g_reports.empty());
        EXPECT_EQ(g_reports.back().action, PR_DONE);
        for (const Report& r : g_reports) EXPECT_LE(r.percent, 100);
    }
}

TEST_F(Production, FaceIsPrintedBeforeCodingOnPrinterPortsAndAfterOnSerialOpos) {
    {
        SimPrinter usb(Kind::Usb);
        Ready(usb);
        ASSERT_EQ(VX_ProduceTicket(image, usb.device, 30, 3, 2017), 0);
        const auto frames = usb.sim.received();
        const int slice = FirstFrame(frames, 0x0E), write = FirstFrame(frames, 'J');
        ASSERT_GE(slice, 0);
        ASSERT_GE(write, 0);
        EXPECT_LT(slice, write);
    }
    SimPrinter opos(Kind::Opos);
    Ready(opos);
    ASSERT_EQ(VX_ProduceTicket(image, opos.device, 30, 3, 2017), 0);
    const auto frames = opos.sim.receivedCommands();
    const int layer = FirstFrame(frames, '@'), write = FirstFrame(frames, 'J');
    ASSERT_GE(layer, 0);
    ASSERT_GE(write, 0);
    EXPECT_LT(write, layer);
}

TEST_F(Production, DatesOutOfRangeAreRefusedBeforeTheDeviceIsTouched) {
    SimPrinter p(Kind::Opos);
    Ready(p);
    const int32_t before = CTickObject::Counter(-1);
    struct Date {
        int32_t day, month, year;
    };
    for (const Date& d : {Date{30, 13, 2017}, Date{1, 1, 2031}, Date{0, 3, 2017}, Date{32, 3, 2017},
                          Date{1, 0, 2017}, Date{1, 1, 1899}}) {
        EXPECT_EQ(VX_ProduceTicket(image, p.device, d.day, d.month, d.year), VX_E_RANGE)
            << d.day << "." << d.month << "." << d.year;
        EXPECT_EQ(VX_WriteTrack(p.device, d.day, d.month, d.year), VX_E_RANGE);
    }
    EXPECT_TRUE(p.sim.received().empty());
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(CTickObject::Counter(-1), before);
    // The last year that fits, and no date at all for an update.
    EXPECT_EQ(VX_ProduceTicket(image, p.device, 31, 12, 2030), 0);
    EXPECT_NE(VX_UpdateTrack(p.device, 0, 0, 0), VX_E_RANGE);
}

TEST_F(Production, ReadomatOnlyCodes) {
    SimPrinter p(Kind::Reader);
    Ready(p);
    ASSERT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), 0);
    EXPECT_TRUE(CarrierHasLayer(p));
    for (const auto& f : p.sim.receivedCommands()) EXPECT_NE(f.letter, '@');
    EXPECT_EQ(p.shown("opos-printed"), "0");
    // Without a mask it codes all the same (a new carrier); another device
    // kind refuses.
    const int32_t bare = VX_GetImageHandle(nullptr);
    VX_SetTicketIData(bare, kCarrierNumber, 5);
    p.sim.command("carrier present 14 778");
    EXPECT_EQ(VX_ProduceTicket(bare, p.device, 30, 3, 2017), 0);
    EXPECT_EQ(CarrierNumber(p), "5");
    // Named to print to an office printer as well, it still only codes.
    ASSERT_EQ(VX_PrintToWindowsDevice(p.device, (home / "faces.pdf").c_str()), 0);
    VX_SetTicketIData(bare, kCarrierNumber, 6);
    p.sim.command("carrier present 14 779");
    EXPECT_EQ(VX_ProduceTicket(bare, p.device, 30, 3, 2017), 0);
    EXPECT_EQ(CarrierNumber(p), "6");
    SimPrinter lpt(Kind::Lpt);
    Ready(lpt);
    EXPECT_EQ(VX_ProduceTicket(bare, lpt.device, 30, 3, 2017), VX_E_MASK_INDEX);
    VX_CloseHandle(bare);
}

TEST_F(Production, FailedTicketIsNotCounted) {
    SimPrinter p(Kind::Opos);
    Ready(p);
    p.sim.command("carrier remove");
    const int32_t before = CTickObject::Counter(-1);
    EXPECT_LT(VX_ProduceTicket(image, p.device, 30, 3, 2017), 0);
    EXPECT_EQ(CTickObject::Counter(-1), before);
    EXPECT_EQ(p.shown("opos-printed"), "0");  // nothing printed after a failed write
    // A write the device answers with an odd status (0x21, a positive
    // number) is no ticket either: neither printed nor counted.
    p.sim.command("carrier present 14 2424");
    p.sim.command("fault status 21 once on=J");
    EXPECT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), 0x21);
    EXPECT_EQ(CTickObject::Counter(-1), before);
    EXPECT_EQ(p.shown("opos-printed"), "0");
    // A value the carrier cannot take stops the ticket before the device.
    vendrix::Ticket(image)->SetData(kCarrierNumber, 1.5);
    EXPECT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), VX_E_RANGE);
}

TEST_F(Production, CallbackAbortDuringAColourLayerEndsAfterTheLayerAndLeavesTheDeviceReady) {
    SimPrinter p(Kind::Lpt);
    ASSERT_EQ(VX_SetProgressFunc(p.device, &Progress), 0);
    vendrix::Ticket(image)->SetMonochromeMode(0);
    VX_SetCoding(image, 0);
    const int32_t before = CTickObject::Counter(-1);
    g_transfersAllowed = 1;  // the layer's first report goes through, the next asks to abort
    EXPECT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), VX_E_ABORTED);
    p.sim.waitForShown("lpt-colour-transfers", "1");
    EXPECT_EQ(p.shown("lpt-broken-transfers"), "0");  // the layer went out whole
    EXPECT_EQ(CTickObject::Counter(-1), before);

    g_transfersAllowed = -1;
    ASSERT_EQ(VX_ProduceTicket(image, p.device, 30, 3, 2017), 0);
    EXPECT_EQ(CTickObject::Counter(-1), before + 1);
    p.sim.waitForShown("lpt-colour-transfers", "4");
    EXPECT_EQ(CodesOnFace(p, "lpt-last-png"), std::vector<std::string>{kCode});
}

TEST_F(Production, PercentStepFollowsTheLayerPasses) {
    CPrinterDriver d(CPrinterDriver::kNoPort);
    struct Case {
        int32_t mono, varnish, suppressVarnish, suppressBlack, span, step;
    };
    for (const Case& c : {Case{1, 0, 0, 0, 0, 100}, Case{0, 0, 0, 0, 0, 11},
                          Case{0, 1, 0, 0, 0, 10}, Case{0, 0, 0, 1, 0, 14}, Case{0, 1, 1, 1, 0, 16},
                          Case{0, 0, 0, 0, 40, 4}, Case{1, 1, 1, 1, 80, 80}}) {
        d.SetProgressParameters({20, c.span, 1500});
        d.CalculatePercentValues(c.mono, c.varnish, c.suppressVarnish, c.suppressBlack, 1);
        EXPECT_EQ(d.GetPercentStep(0), c.step)
            << c.mono << c.varnish << c.suppressVarnish << c.suppressBlack << " " << c.span;
    }
}

}  // namespace

namespace {

TEST_F(Production, CarrierSerialIsReadWhenTheFaceShowsIt) {
    SimPrinter p(Kind::Lpt);
    Ready(p);
    auto serial = fixture::Text("Karte ~S/20007#00%s|~", 30, 500);
    serial.prop.flags |= kObjNoFill;
    const auto file = fixture::File({fixture::Mask("serial", {serial})});
    const int32_t ticket = VX_GetImageHandle(fixture::Save(home / "serial.ted", file).c_str());
    ASSERT_EQ(VX_SelectOptMask(ticket, 0), 0);
    VX_SetCoding(ticket, 0);
    ASSERT_EQ(VX_ProduceTicket(ticket, p.device, 30, 3, 2017), 0);
    const BEL_ENTRY v = vendrix::Ticket(ticket)->GetVariable(kSysSerial64);
    ASSERT_EQ(v.type, kVarText);
    EXPECT_STREQ(static_cast<const char*>(v.value), "777");
    EXPECT_FALSE(CarrierHasLayer(p));  // read, not written
    VX_CloseHandle(ticket);
}

TEST_F(Production, CarrierOperationsReportInTheirWindows) {
    SimPrinter p(Kind::Opos);
    Ready(p);
    CPrinterDriver& d = p.driver();
    struct Case {
        const char* name;
        std::function<int32_t()> run;
        int32_t donePercent;  // requested window {50, 40, 1000}, no time passes
    };
    const Case cases[] = {
        {"write", [&] { return VX_WriteTrack(p.device, 1, 1, 2020); }, 50},
        {"directory", [&] { return VX_ReadDir(p.device, 2000); }, 100},
        {"search", [&] { return VX_SearchTrack(p.device, kApid, kCoid); }, 0},
        {"read", [&] { return VX_ReadTrack(p.device); }, 50},
        {"erase", [&] { return VX_KillDir(p.device, 1); }, 0},
    };
    for (const Case& c : cases) {
        d.SetProgressParameters({50, 40, 1000});
        g_reports.clear();
        EXPECT_GE(c.run(), 0) << c.name;
        ASSERT_FALSE(g_reports.empty()) << c.name;
        EXPECT_EQ(g_reports.back().action, PR_DONE) << c.name;
        EXPECT_EQ(g_reports.back().percent, c.donePercent) << c.name;
    }
    EXPECT_FALSE(CarrierHasLayer(p));  // written, then erased
    // Without a carrier the write ends with PR_ERROR.
    p.sim.command("carrier remove");
    g_reports.clear();
    EXPECT_LT(VX_WriteTrack(p.device, 1, 1, 2020), 0);
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.back().action, PR_ERROR);
}

}  // namespace

namespace {

TEST_F(Production, PhotoObjectsTakeTheLoadedPhotoOrEndTheTicketWhenNoneIsCaptured) {
    SimPrinter p(Kind::Lpt);
    Ready(p);
    const MaskObjectSource photo{fixture::Prop(kObjPhoto, 500, 100, 800, 400, kObjNoFrame), {}};
    const auto file = fixture::File({fixture::Mask("photo", {photo})});
    const int32_t ticket = VX_GetImageHandle(fixture::Save(home / "photo.ted", file).c_str());
    ASSERT_EQ(VX_SelectOptMask(ticket, 0), 0);
    VX_SetTicketIData(ticket, kCarrierNumber, 7);
    // No photo loaded and no camera dialog in this program: nothing captured.
    EXPECT_EQ(VX_ProduceTicket(ticket, p.device, 30, 3, 2017), VX_E_ABORTED);
    EXPECT_FALSE(CarrierHasLayer(p));  // the face comes first on this printer
    const auto jpeg = testsupport::PhotoFile(300, 300);
    ASSERT_EQ(VX_LoadAcquiredImage(ticket, jpeg.data(), static_cast<int32_t>(jpeg.size()), 0), 0);
    EXPECT_EQ(VX_ProduceTicket(ticket, p.device, 30, 3, 2017), 0);
    EXPECT_TRUE(CarrierHasLayer(p));
    VX_CloseHandle(ticket);
}

}  // namespace
