// Registry stand-in kept in profile files.
#include "common/registry.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "common/profile.h"

namespace common {

namespace fs = std::filesystem;

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::optional<std::uint32_t> parseDword(std::string_view text) {
    int base = 10;
    if (text.size() > 6 && profileNameEquals(text.substr(0, 6), "dword:")) {
        text.remove_prefix(6);
        base = 16;
    } else if (text.size() > 2 && profileNameEquals(text.substr(0, 2), "0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

Registry::Registry() : Registry(defaultUserFile(), defaultMachineFile()) {}

Registry::Registry(fs::path userFile, fs::path machineFile)
    : userFile_(std::move(userFile)), machineFile_(std::move(machineFile)) {}

fs::path Registry::defaultUserFile() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        base = "/tmp";
    }
    return base / "mirandol" / "registry.ini";
}

fs::path Registry::defaultMachineFile() {
    return "/etc/mirandol/registry.ini";
}

std::string Registry::normalizeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

std::optional<std::string> Registry::readString(std::string_view key, std::string_view name) const {
    const std::string section = normalizeKey(key);
    for (const fs::path* file : {&userFile_, &machineFile_}) {
        const auto doc = ProfileDocument::load(*file);
        if (!doc) continue;
        if (auto value = doc->value(section, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> Registry::readDword(std::string_view key,
                                                 std::string_view name) const {
    const auto text = readString(key, name);
    if (!text) return std::nullopt;
    return parseDword(*text);
}

bool Registry::keyExists(std::string_view key) const {
    const std::string section = normalizeKey(key);
    for (const fs::path* file : {&userFile_, &machineFile_}) {
        const auto doc = ProfileDocument::load(*file);
        if (doc && doc->hasSection(section)) return true;
    }
    return false;
}

bool Registry::writeRaw(std::string_view key, std::string_view name, std::string_view text) {
    std::lock_guard lock(registryMutex());
    std::error_code ec;
    if (userFile_.has_parent_path()) fs::create_directories(userFile_.parent_path(), ec);
    auto doc = ProfileDocument::load(userFile_);
    if (!doc) return false;
    doc->write(normalizeKey(key), name, text);
    return doc->save(userFile_);
}

bool Registry::writeString(std::string_view key, std::string_view name, std::string_view text) {
    // Reading drops blanks at either end and one pair of enclosing quotes;
    // quoting such a text brings it back unchanged.
    const bool needsQuotes =
        !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                          text.back() == '\t' || text.front() == '"' || text.front() == '\'');
    if (needsQuotes) return writeRaw(key, name, "\"" + std::string(text) + "\"");
    return writeRaw(key, name, text);
}

bool Registry::writeDword(std::string_view key, std::string_view name, std::uint32_t value) {
    return writeRaw(key, name, std::to_string(value));
}

bool Registry::deleteValue(std::string_view key, std::string_view name) {
    std::lock_guard lock(registryMutex());
    auto doc = ProfileDocument::load(userFile_);
    if (!doc || !doc->removeKey(normalizeKey(key), name)) return false;
    return doc->save(userFile_);
}

}  // namespace common
