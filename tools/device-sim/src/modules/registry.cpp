#include "modules/registry.h"

#include "device.h"

namespace devsim {

// Each module file defines its factory; declare it here and add a table row.
std::unique_ptr<Module> makeIdentityModule();

namespace {
const ModuleEntry kModules[] = {
    {"identity", makeIdentityModule},
};
}  // namespace

std::span<const ModuleEntry> moduleTable() {
    return kModules;
}

void installModules(Device& device) {
    for (const ModuleEntry& entry : kModules) device.addModule(entry.create());
}

}  // namespace devsim
