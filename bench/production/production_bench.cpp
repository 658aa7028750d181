// Ticket production end to end:
//
//   PaperTicketToPdf   the station's paper ticket (mask 1 of GC000020.TED,
//                      A4 at 200 dots per inch, its code as QR symbol) from
//                      VX_ProduceTicket to the PDF file written: text
//                      lines, drawing, the PDF writer.
//   CodedCard          one card on device-sim's USB coder (1016 x 648
//                      dots): variables into the data mask, the face
//                      rendered and sent in image slices, the carrier
//                      written, the print. The wall time is mostly the
//                      device's answers; the CPU column is the library's
//                      own work (plus the socket calls).
//
// The library runs on a manual clock, so its own pauses (the print
// system's settle time, the coder's head) cost nothing here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/clock.h"
#include "devicesim/device_sim.h"
#include "library_state.h"
#include "vendrix.h"
#include "vendrix/mask_file.h"
#include "vendrix/printer_driver.h"

namespace {

namespace fs = std::filesystem;

// The library's clock for the length of a run.
class ManualLibraryClock {
  public:
    ManualLibraryClock() { vendrix::State().clock = &clock_; }
    ~ManualLibraryClock() { vendrix::State().clock = &common::SystemClock(); }

  private:
    common::ManualClock clock_;
};

fs::path TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "production-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void PaperTicketToPdf(benchmark::State& state) {
    ManualLibraryClock clock;
    const fs::path dir = TempFolder();
    setenv("MIRANDOL_HOME", dir.c_str(), 1);
    const fs::path pdf = dir / "ticket.pdf";
    const int32_t device = VX_GetDeviceHandle(CPrinterDriver::kNoPort);
    const int32_t image = VX_GetImageHandle(MIRANDOL_BIN_DIR "/GC000020.TED");
    if (image < 0 || VX_PrintToWindowsDevice(device, pdf.c_str()) != 0 ||
        VX_SelectOptMask(image, 1) != 0) {
        state.SkipWithError("no mask file or printer");
        return;
    }
    VX_SetCoding(image, 0);
    VX_SetTicketCData(image, 10010, "Eva");
    VX_SetTicketCData(image, 10011, "Gr\xFCner");
    VX_SetTicketCData(image, 10012, "Tageskarte");
    VX_SetTicketCData(image, 10013, "Erwachsener");
    VX_SetTicketCData(image, 10014, "Bergbahnen Almtal Talstation");
    VX_SetTicketTData(image, 10020, 30, 3, 2017, 0, 0, 0);
    VX_SetTicketIData(image, 10003, 4711);
    VX_SetIntegratedBarcode(image, "QL7-00004711");
    for (auto _ : state) {
        const int32_t r = VX_ProduceTicket(image, device, 30, 3, 2017);
        if (r != 0) {
            state.SkipWithError(("production failed: " + std::to_string(r)).c_str());
            break;
        }
    }
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(pdf));
    VX_CloseHandle(image);
    VX_CloseHandle(device);
    fs::remove_all(dir);
}
BENCHMARK(PaperTicketToPdf)->Unit(benchmark::kMillisecond);

// A card face: a frame, a text line with the carrier variable and a QR symbol.
std::vector<uint8_t> CardMaskFile() {
    auto prop = [](int32_t type, int32_t l, int32_t t, int32_t r, int32_t b, int32_t flags) {
        OBJ_PROPERTY p{};
        p.type = type, p.left = l, p.top = t, p.right = r, p.bottom = b;
        p.penWidth = 3, p.flags = flags;
        return p;
    };
    FONT_RECORD font{};
    font.height = -40;
    font.weight = 700;
    std::strcpy(font.faceName, "Arial");
    MaskSource mask{};
    mask.header.magic = kMaskMagic;
    mask.header.width = 1016;
    mask.header.height = 648;
    mask.header.flags = 1;
    mask.header.varnishIndex = -1;
    mask.objects = {
        {prop(kObjRectangle, 20, 20, 996, 628, kObjNoFill), {}},
        {prop(kObjText, 60, 60, 900, 120, kObjNoFill),
         TextObjectData(font, "Punktekarte Nr. ~Nr/11#00%d|~")},
        {prop(kObjBarcode, 60, 200, 400, 540, kObjQrCode), {}},
    };
    MASKFILE_HEADER header{};
    header.magic = kMaskFileMagic;
    return WriteMaskFile(header, {mask});
}

void CodedCard(benchmark::State& state) {
    setenv("MIRANDOL_BIN_DIR", MIRANDOL_BIN_DIR, 0);
    ManualLibraryClock clock;
    devicesim::DeviceSimOptions options;
    options.tcp = options.pty = false;
    options.usb = true;
    options.mode = "bll4";
    devicesim::DeviceSim sim(options);
    setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
    setenv("MIRANDOL_HOME", sim.tempDir().c_str(), 1);
    sim.command("output " + sim.tempDir().string());
    std::ifstream in(BUILTIN_TDF, std::ios::binary);
    static const std::vector<char> table(std::istreambuf_iterator<char>(in), {});
    ZR_SetTDFImage(table.data(), 1, 1, 8000);

    const std::vector<uint8_t> maskFile = CardMaskFile();
    const fs::path maskPath = sim.tempDir() / "card.ted";
    std::ofstream(maskPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(maskFile.data()),
               static_cast<std::streamsize>(maskFile.size()));
    const int32_t device = VX_GetDeviceHandle(401);
    const int32_t image = VX_GetImageHandle(maskPath.c_str());
    if (device < 0 || image < 0 || VX_SetConstants(device, 1, 17) != 0 ||
        VX_SelectMask(device, 3) != 0 || VX_SelectOptMask(image, 0) != 0) {
        state.SkipWithError("no coder or mask");
        return;
    }
    VX_SetTicketIData(image, 11, 2424);
    VX_SetIntegratedBarcode(image, "QL7-00002424");
    int serial = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        sim.command("carrier present 14 " + std::to_string(++serial));
        sim.command("trays 5");
        state.ResumeTiming();
        const int32_t r = VX_ProduceTicket(image, device, 30, 3, 2017);
        if (r != 0) {
            state.SkipWithError(("production failed: " + std::to_string(r)).c_str());
            break;
        }
    }
    VX_CloseHandle(image);
    VX_CloseHandle(device);
}
BENCHMARK(CodedCard)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
