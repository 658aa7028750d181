// Printer firmware files ("*.x50", "*.510") and the check of their name
// against the printer: the second letter of the eight-letter file name (11
// characters from the end of the path) names the printer type, which is
// the seventh character of the printer's application version text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vendrix {

inline constexpr const char* kFirmwareNotValid =
    "WARNING: File not valid for this printertype\r\ndo you want to continue";
inline constexpr const char* kFirmwareUnverifiable =
    "ATTENTION:\r\nPrinter type verification ist inpossible\r\ndo you want to continue";

// The question to ask before the load, or none when the file fits.
std::optional<std::string> FirmwareQuestion(const std::string& path,
                                            const std::string& applicationVersion);

// The whole file; none when it cannot be read completely.
std::optional<std::vector<uint8_t>> ReadFirmwareFile(const std::string& path);

}  // namespace vendrix
