/*
 * Checks a printer firmware file against the printer before a load, and reads the file whole.
 * FirmwareQuestion compares the path's type letter with the printer's version text and gives back
 * the question to ask, or none when they match. ReadFirmwareFile gives back the bytes, or none
 * when opening or reading fails.
 */
#include "firmware_file.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace vendrix {

namespace {
constexpr std::size_t kShortestCheckedPath = 12;
constexpr std::size_t kTypeFromEnd = 11;
constexpr std::size_t kTypeInVersion = 6;
}  // namespace

std::optional<std::string> FirmwareQuestion(const std::string& path,
                                            const std::string& applicationVersion) {
    if (path.size() < kShortestCheckedPath) return std::string(kFirmwareUnverifiable);
    // Only the path's letter is upper-cased. A version text of six characters or fewer gives '\0',
    // so such a printer always gets the not-valid question.
    const auto type = static_cast<char>(
        std::toupper(static_cast<unsigned char>(path[path.size() - kTypeFromEnd])));
    const char printer =
        applicationVersion.size() > kTypeInVersion ? applicationVersion[kTypeInVersion] : '\0';
    if (type != printer) return std::string(kFirmwareNotValid);
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadFirmwareFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace vendrix
