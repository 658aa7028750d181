// Registry stand-in kept in profile files.
#include "common/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "common/diagnostics.h"
#include "common/profile.h"
#include "common/trusted_file.h"

namespace common {

namespace fs = std::filesystem;

namespace {

// Serialises the load-modify-save of writeRaw and deleteValue within this process.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// "dword:" or "0x", in any letter case, selects hex; otherwise the text is decimal.
// "dword:0000001f" gives 31 and "0x10" gives 16. "4294967296" fails at the range check. Signs and
// blanks are not accepted. A bare "dword:" is not stripped, because the size check needs more than
// 6 characters, so it then fails on its letters.
std::optional<std::uint32_t> parseDword(std::string_view text) {
    int base = 10;
    if (text.size() > 6 && profileNameEquals(text.substr(0, 6), "dword:")) {
        text.remove_prefix(6);
        base = 16;
    } else if (text.size() > 2 && profileNameEquals(text.substr(0, 2), "0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    // At most 10 digits, even in hex (below 2^40), cannot overflow the 64-bit accumulator.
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

// The user's home folder from the password database, for a process started
// without HOME.
std::optional<fs::path> passwordHome() {
    // The buffer has a fixed size. An entry that needs more makes getpwuid_r fail, and the result
    // is then nullopt. A home folder that is not absolute is refused too.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return std::nullopt;
    return fs::path(found->pw_dir);
}

// Whether `file` may be read or written; an untrusted file is noted once.
bool trusted(const fs::path& file) {
    const auto reason = UntrustedFileReason(file);
    if (!reason) return true;
    static std::mutex noted;
    // Each distinct note is reported once per process. The same file with a different reason is
    // reported again.
    static std::set<std::string> reported;
    std::lock_guard lock(noted);
    const std::string note = "registry file " + file.string() + " ignored: " + *reason;
    if (reported.insert(note).second) Diagnose(note);
    return false;
}

// The file's document when it exists, may be believed and can be read.
std::optional<ProfileDocument> loadTrusted(const fs::path& file) {
    // An empty path, meaning no user file could be located, and an untrusted file both give
    // nullopt. A missing file gives an empty document.
    if (file.empty() || !trusted(file)) return std::nullopt;
    return ProfileDocument::load(file);
}

}  // namespace

Registry::Registry() : Registry(defaultUserFile(), defaultMachineFile()) {}

Registry::Registry(fs::path userFile, fs::path machineFile)
    : userFile_(std::move(userFile)), machineFile_(std::move(machineFile)) {}

fs::path Registry::defaultUserFile() {
    // Never a shared folder such as /tmp, where anybody could plant values.
    fs::path base;
    // Only absolute values are accepted. An empty or relative XDG_CONFIG_HOME falls through to
    // HOME, then to the password database.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = fs::path(home) / ".config";
    } else if (const auto home = passwordHome()) {
        base = *home / ".config";
    } else {
        // An empty path makes reads skip the user file and makes every write return false.
        return {};
    }
    return base / "mirandol" / "registry.ini";
}

fs::path Registry::defaultMachineFile() {
    return "/etc/mirandol/registry.ini";
}

// Slashes become backslashes, runs of them collapse, and leading and trailing ones go.
// "/Software//Foo/" becomes "Software\Foo".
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
    // The user file is searched first, so its value hides the machine file's. An untrusted or
    // unreadable file is skipped.
    for (const fs::path* file : {&userFile_, &machineFile_}) {
        const auto doc = loadTrusted(*file);
        if (!doc) continue;
        if (auto value = doc->value(section, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> Registry::readDword(std::string_view key,
                                                 std::string_view name) const {
    // A value that is present but not a number gives nullopt, the same as a missing value.
    const auto text = readString(key, name);
    if (!text) return std::nullopt;
    return parseDword(*text);
}

bool Registry::keyExists(std::string_view key) const {
    const std::string section = normalizeKey(key);
    for (const fs::path* file : {&userFile_, &machineFile_}) {
        const auto doc = loadTrusted(*file);
        if (doc && doc->hasSection(section)) return true;
    }
    return false;
}

bool Registry::writeRaw(std::string_view key, std::string_view name, std::string_view text) {
    std::lock_guard lock(registryMutex());
    if (userFile_.empty()) return false;
    std::error_code ec;
    // A failure here is ignored. If the folder is still missing, save fails when it cannot create
    // its temporary file.
    if (userFile_.has_parent_path()) fs::create_directories(userFile_.parent_path(), ec);
    // The trust check also applies before writing, so an untrusted user file is never rewritten.
    // Writes only ever go to the user file.
    auto doc = loadTrusted(userFile_);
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
    // " a " is stored as "\" a \"". A text that only ends with a quote mark is stored as it is.
    if (needsQuotes) return writeRaw(key, name, "\"" + std::string(text) + "\"");
    return writeRaw(key, name, text);
}

bool Registry::writeDword(std::string_view key, std::string_view name, std::uint32_t value) {
    // Stored in decimal, which parseDword reads back in base 10.
    return writeRaw(key, name, std::to_string(value));
}

bool Registry::deleteValue(std::string_view key, std::string_view name) {
    std::lock_guard lock(registryMutex());
    auto doc = loadTrusted(userFile_);
    // False when the user file is untrusted or unreadable, or when removeKey reports false. In
    // those cases nothing is saved.
    if (!doc || !doc->removeKey(normalizeKey(key), name)) return false;
    return doc->save(userFile_);
}

}  // namespace common
