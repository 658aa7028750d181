// Printer commands, answers, waits and settings of the output device
// against device-sim's raw-channel printer (and a plain reader, which
// takes no printer commands).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/registry.h"
#include "layer_decoders.h"
#include "printer_registry.h"
#include "sim_printer.h"
#include "testsupport/test_paths.h"

namespace {

using simprinter::Kind;
using simprinter::SimPrinter;

// Compares whole lines, so a command matches only when it was sent exactly, with no extra
// arguments.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One entry per printer command: the call that should cause it and the line the simulator must
// log.
struct CommandCase {
    const char* command;  // what the printer must have got
    std::function<int32_t(int32_t device)> call;
};

TEST(PrinterCommands, GoToTheRawChannel) {
    SimPrinter p(Kind::Lpt);
    ASSERT_GE(p.device, 0);
    // Layer arguments go out one lower than passed: contrast for layer 2 is sent as 1, and
    // intensity for layer 5 as 4.
    const CommandCase cases[] = {
        {"MM 3 1", [](int32_t d) { return VX_MoveTicket(d, 3, 1); }},
        {"!M", [](int32_t d) { return VX_DropHead(d); }},
        {"!D", [](int32_t d) { return VX_LiftHead(d); }},
        {"F", [](int32_t d) { return vendrix::Device(d)->ClearBlack(); }},
        {"+$C 1 14", [](int32_t d) { return VX_ModifyContrast(d, 2, 14, 1); }},
        {"+$L 4 3", [](int32_t d) { return VX_ModifyIntensity(d, 5, 3, 0); }},
        {"A 2", [](int32_t d) { return VX_PrintTestCard(d, 2); }},
        {"IV", [](int32_t d) { return vendrix::Device(d)->PrintVarnish(); }},
        {"IV 1", [](int32_t d) { return vendrix::Device(d)->PrintVarnishBitmap(); }},
        {"I 5",
         [](int32_t d) {
             // Fast mode and metamorphose together turn the black layer's command into "I 5". Both
             // are switched off again, so the cases after this one send their usual commands.
             VX_SetFastmode(d, 1);
             VX_SetMetamorphose(d, 1);
             const int32_t r = vendrix::Device(d)->PrintBlack();
             VX_SetFastmode(d, 0);
             VX_SetMetamorphose(d, 0);
             return r;
         }},
        {"IB 0 1 1 120 40 0042",
         [](int32_t d) {
             CPrinterDriver& driver = *vendrix::Device(d);
             // Barcode verification level 2 with a set barcode makes the black layer go out as
             // "IB" with the barcode's fields. It is turned off afterwards for the same reason.
             VX_SetBarcodeVerify(d, 2);
             driver.SetBarcode({120, 30, 0, 40, "0042"});
             const int32_t r = driver.PrintBlack();
             VX_SetBarcodeVerify(d, 0);
             return r;
         }},
        {"B 120 30 0 0 0 0 40 0 0042",  // the printer's own barcode after the black layer
         [](int32_t d) {
             // A 16 × 16 image is enough, since only the trailing barcode command is checked.
             CImageDriver image(simprinter::Mask(16, 16, kMaskAlongWidth));
             return vendrix::Device(d)->SendLayer(image, 120, 30, 0, 40, "0042");
         }},
    };
    for (const CommandCase& c : cases) {
        // The simulator log is cleared for each case, so front() is the first thing this case
        // sent.
        p.sim.reset();
        EXPECT_EQ(c.call(p.device), 0) << c.command;
        const auto got = p.commands();
        EXPECT_TRUE(Contains(got, c.command)) << c.command;
        // Every command is preceded by switching the built-in reader off.
        EXPECT_EQ(got.front(), ".") << c.command;
    }
    // Zero steps sends nothing, so the head still shows up, as the lift case earlier left it.
    EXPECT_EQ(VX_MoveTicket(p.device, 0, 1), 0);  // no steps: nothing sent
    EXPECT_EQ(p.shown("lpt-head"), "up");
    // Only one device is open, so device + 1 is not a handle.
    EXPECT_EQ(VX_MoveTicket(p.device + 1, 3, 1), VX_E_HANDLE);
}

TEST(PrinterCommands, AReaderTakesNoPrinterCommands) {
    SimPrinter p(Kind::Reader);
    ASSERT_GE(p.device, 0);
    // Clears what opening the device sent, so the final check sees only what the calls below sent.
    p.sim.clearLog();
    // Preset to nonzero values, so a zero-filled result shows that the reader path wrote all five.
    int32_t values[5] = {2, 9, 9, 9, 9};
    EXPECT_EQ(VX_MoveTicket(p.device, 3, 0), 0);
    EXPECT_EQ(VX_DropHead(p.device), 0);
    EXPECT_EQ(VX_ModifyContrast(p.device, 1, 5, 0), 0);
    EXPECT_EQ(VX_PrintTestCard(p.device, 1), 0);
    EXPECT_EQ(VX_ReadContrast(p.device, values), 0);
    EXPECT_EQ(std::vector<int32_t>(values, values + 5), std::vector<int32_t>(5, 0));
    EXPECT_EQ(VX_WaitForReady(p.device, 100), 0);
    EXPECT_TRUE(p.sim.received().empty());
}

TEST(PrinterSettings, ContrastAndIntensityAnswers) {
    SimPrinter p(Kind::Lpt);
    // The printer's own answer in the first two cases below echoes these two changes back.
    ASSERT_EQ(VX_ModifyContrast(p.device, 2, 14, 1), 0);
    ASSERT_EQ(VX_ModifyIntensity(p.device, 4, 17, 1), 0);
    EXPECT_EQ(p.shown("lpt-contrast"), "10 14 10 10 10");

    struct AnswerCase {
        const char* answer;  // empty: the printer's own
        bool contrast;
        std::vector<int32_t> values;
    };
    const AnswerCase cases[] = {
        {"", true, {10, 14, 10, 10, 10}},
        {"", false, {10, 10, 10, 17, 10}},
        {"12345", true, {1, 2, 3, 4, 5}},  // five digits: one per layer
        {"7", true, {0, 0, 0, 7, 0}},      // up to four characters: the black value
        {"3 20 5", false, {3, 20, 5, 0, 0}},  // numbers between blanks
    };
    for (const AnswerCase& c : cases) {
        // An empty answer keeps the printer's own reply, which still carries the two changes made
        // above.
        if (*c.answer) p.sim.command(std::string("lpt-setting-answer ") + c.answer);
        // The first entry names the layer to query, and all five are overwritten by the answer.
        int32_t values[5] = {2, -1, -1, -1, -1};
        EXPECT_EQ(c.contrast ? VX_ReadContrast(p.device, values) : VX_ReadIntensity(p.device, values),
                  0)
            << c.answer;
        EXPECT_EQ(std::vector<int32_t>(values, values + 5), c.values) << c.answer;
    }
    // The query named the layer the caller put first.
    EXPECT_TRUE(Contains(p.commands(), "KA 2 1"));
}

TEST(PrinterSettings, HeadResistancesMemoryAndPendingErrors) {
    SimPrinter p(Kind::Lpt);
    // A single read gives the first head's value, 812.
    EXPECT_EQ(VX_ReadHeadResistance(p.device), 812);
    p.sim.command("lpt-resistances text");
    int32_t values[16] = {};
    // With room for 16, the call returns the 8 values the printer sent.
    ASSERT_EQ(VX_ReadHeadResistances(p.device, values, 16), 8);
    EXPECT_EQ(values[0], 812);
    EXPECT_EQ(values[7], 818);
    // With room for only 3, the count is capped at 3.
    EXPECT_EQ(VX_ReadHeadResistances(p.device, values, 3), 3);

    EXPECT_EQ(VX_IsMemoryExtension(p.device), 0);  // the printer answers 8104
    p.sim.command("lpt-error 1234 Papierstau");
    // A pending printer error turns the memory query into kMemoryUnknown instead of 0.
    EXPECT_EQ(VX_IsMemoryExtension(p.device), CPrinterDriver::kMemoryUnknown);
    p.sim.command("lpt-error 1234 Papierstau");
    const uint8_t firmware[10] = {};
    // The error code the printer reports, 1234, comes back wrapped by ZR_E_DEVICE and the download
    // does not succeed.
    EXPECT_EQ(VX_DownloadProgram(p.device, firmware, sizeof firmware), ZR_E_DEVICE(1234));
}

TEST(PrinterSettings, StartingATicketSendsTheSetupRecord) {
    SimPrinter p(Kind::Lpt);
    PRINTER_SETUP setup{};
    for (int i = 0; i < 5; ++i) {
        setup.contrast[i] = 10 + i;
        setup.intensity[i] = 20 - i;
    }
    setup.monoPrint = 0;
    setup.monoErase = 20;
    setup.metamorphosePrint = 10;
    setup.metamorphoseErase = 5;
    // Mono mode: the sliders as strobe times, (value + 10) * 5 within 50..150.
    ASSERT_EQ(p.driver().BeginTicket(&setup, 1), 1);
    EXPECT_EQ(VX_GetStrobeTime(p.device), 50);
    EXPECT_EQ(VX_GetEraseStrobeTime(p.device), 150);
    EXPECT_EQ(VX_GetMMPrintStrobeTime(p.device), 100);
    EXPECT_EQ(VX_GetMMEraseStrobeTime(p.device), 75);
    // Colour mode: intensity and contrast of every layer.
    ASSERT_EQ(p.driver().BeginTicket(&setup, 0), 1);
    EXPECT_EQ(p.shown("lpt-contrast"), "10 11 12 13 14");
    EXPECT_EQ(p.shown("lpt-intensity"), "20 19 18 17 16");
    // The C entry points return 0 where the driver method returned 1.
    EXPECT_EQ(VX_BeginTicket(p.device), 0);
    EXPECT_EQ(VX_EndTicket(p.device), 0);
}

TEST(PrinterWaits, PrintPositionWithinItsTime) {
    SimPrinter p(Kind::Lpt);
    CPrinterDriver& d = p.driver();
    // Without speed optimizing the ticket is taken to be there.
    EXPECT_EQ(d.WaitForPrintPosition(), 0);
    ASSERT_EQ(VX_EnableSpeedOptimizing(p.device, 1), 0);

    // A ticket from a tray that never arrives: 3.2 s after the tray choice.
    const int64_t before = p.clock.Slept();
    // The tray choice waits for the print position and gives up with VX_E_PRINT_POSITION after
    // 3200..3300 ms on the test's clock, yet the chosen tray is kept.
    EXPECT_EQ(VX_ChooseTray(p.device, 2, 1), VX_E_PRINT_POSITION);
    EXPECT_GE(p.clock.Slept() - before, 3200);
    EXPECT_LT(p.clock.Slept() - before, 3300);
    EXPECT_EQ(VX_GetTray(p.device), 2);

    // Fed at the front: the printer has it in position.
    ASSERT_EQ(VX_GetTicket(p.device, 0), 0);
    // Marks the ticket as in position now, so the wait returns at once.
    d.SetPrintPositionTick(p.clock.SteadyMs());
    EXPECT_EQ(d.WaitForPrintPosition(), 0);
    EXPECT_TRUE(d.IsInPrintPosition());
    // Exiting the ticket clears the print position.
    EXPECT_EQ(VX_ExitTicket(p.device), 0);
    EXPECT_FALSE(d.IsInPrintPosition());
}

struct Report {
    int32_t action, value, percent;
};
// Collects every progress report. It is cleared at the start of the test that uses it.
std::vector<Report> g_reports;

// The progress callback: it records each call and returns 1 every time.
int32_t Record(int32_t action, int32_t value, int32_t percent) {
    g_reports.push_back({action, value, percent});
    return 1;
}

TEST(PrinterSettings, FirmwareGoesInPiecesWithProgress) {
    SimPrinter p(Kind::Lpt);
    g_reports.clear();
    ASSERT_EQ(VX_SetProgressFunc(p.device, Record), 0);
    std::vector<uint8_t> firmware(2500);
    // Fills the firmware with varied content, i * 7 cut to a byte.
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(VX_DownloadProgram(p.device, firmware.data(), 2500), 0);
    // The download returns before the printer has all of it, so the test waits until the simulator
    // shows 2500 bytes.
    p.sim.waitForShown("lpt-firmware-bytes", "2500");
    std::vector<int32_t> percents;
    for (const Report& r : g_reports) {
        EXPECT_EQ(r.action, PR_DONE);
        percents.push_back(r.percent);
    }
    // 40 % and 80 % of 2500 are 1000 and 2000 bytes, so progress moves in steps of 1000 bytes, and
    // 100 is reported twice.
    EXPECT_EQ(percents, (std::vector<int32_t>{40, 80, 100, 100}));
}

}  // namespace

namespace {

TEST(PrinterSettings, RegistryKeepsTheSlidersAndThePrinterTellsItsVersions) {
    testsupport::TempDir dir;
    common::Registry registry(dir / "user.ini", dir / "machine.ini");
    PRINTER_SETUP setup;
    // Every byte is set to 0x55, so a field that the read left untouched would show up in the
    // checks.
    std::memset(&setup, 0x55, sizeof setup);
    ASSERT_EQ(vendrix::RegPrinterSetup(setup, false, nullptr, registry), 0);
    // The sums hold for the defaults of an empty registry; the single values are not fixed by this
    // test.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(setup.contrast[i] + setup.intensity[i], 20) << i;
    EXPECT_EQ(setup.monoPrint + setup.monoErase + setup.metamorphosePrint, 30);
    EXPECT_EQ(setup.metamorphoseErase, 10);

    setup.contrast[2] = 3;
    setup.intensity[4] = 0;
    setup.monoErase = 20;
    ASSERT_EQ(vendrix::RegPrinterSetup(setup, true, nullptr, registry), 0);
    // Registry value names count from 1: contrast[2] is stored as Contrast3, and monoErase as
    // Monochrome2.
    EXPECT_EQ(registry.readDword("SOFTWARE\\TREVALT\\RW510", "Contrast3"), 3u);
    EXPECT_EQ(registry.readDword("SOFTWARE\\TREVALT\\RW510", "Monochrome2"), 20u);
    PRINTER_SETUP again{};
    // Reading back into a zeroed record returns the values just written.
    ASSERT_EQ(vendrix::RegPrinterSetup(again, false, nullptr, registry), 0);
    EXPECT_EQ(again.contrast[2], 3);
    EXPECT_EQ(again.intensity[4], 0);
    EXPECT_EQ(again.monoErase, 20);

    SimPrinter p(Kind::Lpt);
    p.sim.command("lpt-version 1 RW510-A 5.80");
    // With a driver passed in, the read also asks the printer for its versions and memory.
    ASSERT_EQ(vendrix::RegPrinterSetup(again, false, &p.driver(), registry), 0);
    EXPECT_STREQ(again.application, "RW510-A 5.80");
    EXPECT_STREQ(again.kernel, "LPT-FW 2.80");
    EXPECT_STREQ(again.lca, "LPT-FW 3.80");
    EXPECT_EQ(again.memory, 0);  // this printer has standard memory
    // The dialog needs a program with windows.
    EXPECT_EQ(VX_SetupPrinter(p.device, &again), VX_E_NO_DIALOG);
}

// The process's current folder for one test.
class CurrentFolder {
  public:
    // Switches the process's working folder for the object's lifetime. The destructor switches
    // back, even when an assertion ends the test early.
    explicit CurrentFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrinterOutput, OutputTypeTwoWritesThePrinterDataToImage510) {
    SimPrinter p(Kind::Lpt);
    testsupport::TempDir dir;
    CurrentFolder here(dir.path());
    // Sends the printer data into a file instead of the raw channel until EndTicket.
    ASSERT_EQ(VX_SetOutputType(p.device, CPrinterDriver::kOutputToFile), 0);
    ASSERT_EQ(VX_BeginTicket(p.device), 0);  // no window system: "image.510" here
    ASSERT_TRUE(p.driver().IsFileOK());

    CImageDriver image(simprinter::Mask(40, 24, kMaskAlongWidth));
    image.SetColor(kLayerMagenta);
    simprinter::Paint(image, [](int32_t x, int32_t y) { return (x * 7 + y) % 32; });
    // Copies 48 × 24 bytes, matching the 24 and 48 in the header below, though the mask is 40
    // wide.
    const std::vector<uint8_t> dots(image.GetImage(), image.GetImage() + 48 * 24);
    ASSERT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), 0);
    ASSERT_EQ(VX_EndTicket(p.device), 0);
    // EndTicket closes the file.
    EXPECT_FALSE(p.driver().IsFileOK());

    // The file holds what the printer would have got, the printer nothing.
    const std::string data = FileText(dir / "image.510");
    const std::string header = "\x1bGS 1 30 0 0 24 48 ";
    const std::size_t at = data.find(header);
    ASSERT_NE(at, std::string::npos);
    devsim::ColorLayerDecoder decoder(dots.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data()) + at + header.size();
    // feed returns how many bytes the decoder used, so the byte right after them must be the
    // layer's closing carriage return.
    const std::size_t used = decoder.feed({bytes, data.size() - at - header.size()});
    ASSERT_TRUE(decoder.complete());
    EXPECT_EQ(decoder.dots(), dots);
    EXPECT_EQ(bytes[used], '\r');
    EXPECT_NE(data.find("\x1bIS 1\r", at), std::string::npos);
    // The printer itself got no colour layer.
    EXPECT_EQ(p.shown("lpt-colour-transfers"), "0");

    // Ended: commands reach the printer again.
    ASSERT_EQ(VX_MoveTicket(p.device, 2, 0), 0);
    // Once the ticket has ended, commands go to the printer again.
    EXPECT_TRUE(Contains(p.commands(), "MM 2 0"));
}

TEST(CardPrinter, TakesMovesAndEjectsCardsOnItsRawPort) {
    // The simulator's printer channel (LPT1) is the card printer's raw port.
    SimPrinter p(Kind::Lpt);
    testsupport::TempDir dir;
    const std::string pdf = (dir / "card.pdf").string();
    const int32_t device = VX_GetDeviceHandle(CPrinterDriver::kNoPort);
    CPrinterDriver& d = *vendrix::Device(device);
    ASSERT_EQ(d.PrintToDevice(("LPT1:" + pdf).c_str(), pdf.c_str()), 0);
    // The raw port opens only when the printer context is first fetched, so TakeCard fails before
    // that.
    EXPECT_EQ(d.TakeCard(), VX_E_NO_OUTPUT);  // not attached before its first use
    ASSERT_NE(d.GetPrinterDC(), nullptr);
    ASSERT_TRUE(d.IsCardPrinterAttached());
    EXPECT_EQ(d.TakeCard(), 0);
    EXPECT_EQ(VX_MoveTicket(device, 5, 1), 0);
    // The move waits 600 ms on the test's clock.
    EXPECT_EQ(p.clock.Slept(), 600);  // the card settles after a move
    EXPECT_EQ(d.EjectCard(), 0);
    // Commands reach the simulator with a delay, so the test waits until it shows three.
    p.sim.waitForShown("lpt-commands", "3");
    EXPECT_EQ(p.commands(), (std::vector<std::string>{"MS", "MM 5 1", "ME"}));

    // A raw port that does not open: no card printer, no moves.
    ASSERT_EQ(d.PrintToDevice(("LPT7:" + pdf).c_str(), pdf.c_str()), 0);
    ASSERT_NE(d.GetPrinterDC(), nullptr);
    EXPECT_FALSE(d.IsCardPrinterAttached());
    EXPECT_EQ(d.EjectCard(), VX_E_NO_OUTPUT);
    // With no card printer attached, ejecting fails with VX_E_NO_OUTPUT but moving fails with
    // VX_E_OPEN.
    EXPECT_EQ(d.MoveCard(1, 0), VX_E_OPEN);
    // An office printer has no card printer behind it.
    ASSERT_EQ(VX_PrintToWindowsDevice(device, pdf.c_str()), 0);
    ASSERT_NE(d.GetPrinterDC(), nullptr);
    EXPECT_FALSE(d.IsCardPrinterAttached());
    VX_CloseHandle(device);
}

}  // namespace
