// The table of device behaviours. Every module the simulator knows is listed
// once in registry.cpp; the device installs them all at start.
#pragma once

#include <memory>
#include <span>

#include "module.h"

namespace devsim {

class Device;

struct ModuleEntry {
    const char* name;
    std::unique_ptr<Module> (*create)();
};

std::span<const ModuleEntry> moduleTable();
// Creates every module of the table and adds it to the device.
void installModules(Device& device);

}  // namespace devsim
