// A device of the ticket library on a printer of device-sim, for the tests
// of the output devices and the layer transfer: the raw-channel printer
// (LPT1), the OPOS coder (COM1, binary frames), the USB coder (USB1) or a
// plain reader (COM1). The library runs on a manual clock while the printer
// lives, so the driver's own pauses and time-outs cost nothing; the
// device-sim exchange is real.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "common/clock.h"
#include "devicesim/device_sim.h"
#include "handles.h"
#include "library_state.h"
#include "vendrix.h"
#include "vendrix/image_driver.h"
#include "vendrix/printer_driver.h"

namespace simprinter {

enum class Kind { Lpt, Opos, Usb, Reader };

inline devicesim::DeviceSimOptions OptionsFor(Kind kind) {
    devicesim::DeviceSimOptions o;
    o.tcp = false;
    o.pty = kind == Kind::Opos || kind == Kind::Reader;
    o.lpt = kind == Kind::Lpt;
    o.usb = kind == Kind::Usb;
    if (kind == Kind::Opos) {
        o.frames = "binary";
        o.mode = "bll4";
    }
    return o;
}

class SimPrinter {
  public:
    explicit SimPrinter(Kind kind) : sim(OptionsFor(kind)) {
        vendrix::State().clock = &clock;
        ::setenv("ZORLINK32_PORTS", sim.writePortMap().c_str(), 1);
        sim.command("output " + sim.tempDir().string());
        switch (kind) {
            case Kind::Lpt:
                device = VX_GetDeviceHandle(301);
                break;
            case Kind::Opos:
                device = VX_GetDeviceHandleEx(0, 38400, 1);
                break;
            case Kind::Usb:
                device = VX_GetDeviceHandle(401);
                break;
            case Kind::Reader:
                device = VX_GetDeviceHandle(0);
                break;
        }
    }
    ~SimPrinter() {
        VX_CloseHandle(device);
        vendrix::State().clock = &common::SystemClock();
    }
    SimPrinter(const SimPrinter&) = delete;
    SimPrinter& operator=(const SimPrinter&) = delete;

    CPrinterDriver& driver() { return *vendrix::Device(device); }
    std::string shown(const std::string& key) { return sim.show()[key]; }
    // The commands the raw-channel printer got, oldest first.
    std::vector<std::string> commands() { return sim.command("lpt-commands"); }

    devicesim::DeviceSim sim;
    common::ManualClock clock;
    int32_t device = -1;
};

// A mask header for a layer of `width` x `height` dots at an offset.
inline MASK_HEADER Mask(int32_t width, int32_t height, int32_t flags, int32_t x = 0,
                        int32_t y = 0) {
    MASK_HEADER h{};
    h.magic = kMaskMagic;
    h.width = width;
    h.height = height;
    h.xOffset = x;
    h.yOffset = y;
    h.flags = flags;
    return h;
}

// Fills the image's current layer dot by dot: ink(x, y) for every dot.
template <typename Ink>
void Paint(CImageDriver& image, Ink ink) {
    const VxSize size = image.GetTicketSize();
    for (int32_t y = 0; y < size.cy; ++y)
        for (int32_t x = 0; x < size.cx; ++x)
            image.GetImage()[image.DotOffset(x, y)] = static_cast<uint8_t>(ink(x, y));
}

}  // namespace simprinter
