// Reader and carrier settings of a comm handle: the command forms the
// reader speaks and the carrier it saw last.
#pragma once

#include <cstdint>

namespace zr {

inline constexpr int32_t kDefaultDirectoryReuse = 100;

struct ReaderState {
    int16_t readingDevice = 20;      // ZR_SetReadingDevice
    bool freeSpace = false;          // directory and tracks through "f"
    bool extendedDirectory = false;  // ZR_SetExtDir: chip information in the directory
    bool compatibility = false;      // ZR_SetCompatibilityFlag
    bool newCommands = false;        // ZR_SetZRNew
    // How long a directory read stays valid for track reads (ZR_SetReadTimeout).
    int32_t directoryReuseMs = kDefaultDirectoryReuse;

    // The carrier last seen, to address it again.
    int16_t lastCarrierType = 0;
    uint32_t lastSerialLow = 0, lastSerialHigh = 0;
};

}  // namespace zr
