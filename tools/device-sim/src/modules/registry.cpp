#include "modules/registry.h"

#include "device.h"

namespace devsim {

// Each module file defines its factory; declare it here and add a table row.
std::unique_ptr<Module> makeIdentityModule();
std::unique_ptr<Module> makeCarrierModule();
std::unique_ptr<Module> makeReaderHardwareModule();
std::unique_ptr<Module> makeOposCoderModule();
std::unique_ptr<Module> makeUsbCoderModule();
std::unique_ptr<Module> makeLptPrinterModule();

namespace {
const ModuleEntry kModules[] = {
    {"identity", makeIdentityModule},
    {"carrier", makeCarrierModule},
    {"reader", makeReaderHardwareModule},
    {"opos", makeOposCoderModule},
    {"usb-coder", makeUsbCoderModule},
    {"lpt-printer", makeLptPrinterModule},
};
}  // namespace

std::span<const ModuleEntry> moduleTable() {
    return kModules;
}

void installModules(Device& device) {
    for (const ModuleEntry& entry : kModules) device.addModule(entry.create());
}

}  // namespace devsim
