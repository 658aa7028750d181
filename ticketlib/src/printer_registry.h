// The printer settings of the settings dialog in the registry, key
// "SOFTWARE\TREVALT\RW510" (common/registry.h keeps it in a profile file):
//
//   Contrast1..5, Intensity1..5   layers yellow .. transparent, 0..20
//   Monochrome1..4                monochrome print and erase, metamorphose
//                                 print and erase
//
// Missing values read as 10.
#pragma once

#include <cstdint>

#include "vendrix.h"

namespace common {
class Registry;
}
class CPrinterDriver;

namespace vendrix {

inline constexpr const char* kPrinterSettingsKey = "SOFTWARE\\TREVALT\\RW510";
inline constexpr int32_t kDefaultSlider = 10;

// Reads (write false) or writes the settings. Reading with a device also
// asks the printer for its three version texts and its memory. 0, or -1
// when a value could not be written.
int32_t RegPrinterSetup(PRINTER_SETUP& setup, bool write, CPrinterDriver* device,
                        common::Registry& registry);
// The same with the user's registry file.
int32_t RegPrinterSetup(PRINTER_SETUP& setup, bool write, CPrinterDriver* device);

}  // namespace vendrix
