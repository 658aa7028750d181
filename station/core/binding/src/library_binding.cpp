#include "binding/library_binding.h"

#include <dlfcn.h>

#include "common/install_paths.h"

namespace mirandol {

namespace {

#define MIRANDOL_NAME_ENTRY(name) #name,
const char* const kZrNames[] = {MIRANDOL_ZR_REQUIRED(MIRANDOL_NAME_ENTRY)
                                    MIRANDOL_ZR_OPTIONAL(MIRANDOL_NAME_ENTRY)};
const char* const kVxNames[] = {MIRANDOL_VX_NAMES(MIRANDOL_NAME_ENTRY)};
#undef MIRANDOL_NAME_ENTRY

#define MIRANDOL_COUNT_ENTRY(name) +1
constexpr size_t kRequiredCount = 0 MIRANDOL_ZR_REQUIRED(MIRANDOL_COUNT_ENTRY);
#undef MIRANDOL_COUNT_ENTRY

static_assert(std::size(kZrNames) == static_cast<size_t>(Zr::Count));
static_assert(std::size(kVxNames) == static_cast<size_t>(Vx::Count));

void* openLibrary(const std::filesystem::path& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// `file` from the station's folder; else, for an installed program, from
// the library folder installed with it, under the SONAME its runtime
// package installs; else from the system search path (the run path of a
// build included). The installed copy is opened by its path: by name, the
// loader would take any library of that SONAME already loaded from elsewhere.
void* openLibrary(const std::filesystem::path& stationFolder, const char* file) {
    if (void* library = openLibrary(stationFolder / file)) return library;
    const auto installed = common::InstalledLibraryFolder(common::ExecutablePath());
    if (!installed.empty())
        if (void* library = openLibrary(installed / (std::string(file) + "." MIRANDOL_SOVERSION)))
            return library;
    return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

const char* LibraryBinding::name(Zr entry) {
    return kZrNames[static_cast<size_t>(entry)];
}
const char* LibraryBinding::name(Vx entry) {
    return kVxNames[static_cast<size_t>(entry)];
}
bool LibraryBinding::required(Zr entry) {
    return static_cast<size_t>(entry) < kRequiredCount;
}

LibraryBinding::Outcome LibraryBinding::Bind(const std::filesystem::path& stationFolder) {
    Release();
    missingName_.clear();
    zorlink_ = openLibrary(stationFolder, kDeviceLibraryFile);
    if (!zorlink_) return Outcome::DeviceLibraryMissing;

    for (size_t i = 0; i < zr_.size(); ++i) {
        zr_[i] = dlsym(zorlink_, kZrNames[i]);
        if (!zr_[i] && i < kRequiredCount) {
            missingName_ = kZrNames[i];
            Release();
            return Outcome::RequiredFunctionMissing;
        }
    }
    // The station calls the five-argument LED form, which comes with the
    // chip set-up call; without it the entry stays empty.
    if (!has(Zr::ZR_SetupChips)) zr_[static_cast<size_t>(Zr::ZR_SetLED)] = nullptr;

    vendrix_ = openLibrary(stationFolder, kTicketLibraryFile);
    if (vendrix_)
        for (size_t i = 0; i < vx_.size(); ++i) vx_[i] = dlsym(vendrix_, kVxNames[i]);
    return Outcome::Bound;
}

void LibraryBinding::Release() {
    zr_.fill(nullptr);
    vx_.fill(nullptr);
    if (zorlink_) dlclose(zorlink_);
    if (vendrix_) dlclose(vendrix_);
    zorlink_ = vendrix_ = nullptr;
}

}  // namespace mirandol
