// Loading and saving profile files, and the one-call forms on a path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/file_replace.h"
#include "common/profile.h"
#include "file_descriptor.h"

namespace common {

namespace fs = std::filesystem;

namespace {

// Serialises read-modify-write of the one-call forms within this process.
std::mutex& fileMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::optional<ProfileDocument> ProfileDocument::load(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        if (errno == ENOENT) return ProfileDocument{};
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return fromText(text);
}

bool ProfileDocument::save(const fs::path& path, std::string* why) const {
    return ReplaceFile(path, text(), NewFileMode::OwnerOnly, why);
}

std::string readProfileString(const fs::path& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    const auto doc = ProfileDocument::load(path);
    return doc ? doc->readString(section, key, fallback) : std::string(fallback);
}

std::int32_t readProfileInt(const fs::path& path, std::string_view section, std::string_view key,
                            std::int32_t fallback) {
    const auto doc = ProfileDocument::load(path);
    return doc ? doc->readInt(section, key, fallback) : fallback;
}

bool writeProfileString(const fs::path& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::lock_guard lock(fileMutex());
    auto doc = ProfileDocument::load(path);
    if (!doc) return false;
    doc->write(section, key, value);
    return doc->save(path);
}

bool writeProfileInt(const fs::path& path, std::string_view section, std::string_view key,
                     std::int64_t value) {
    return writeProfileString(path, section, key, std::to_string(value));
}

bool removeProfileKey(const fs::path& path, std::string_view section, std::string_view key) {
    std::lock_guard lock(fileMutex());
    auto doc = ProfileDocument::load(path);
    if (!doc || !doc->removeKey(section, key)) return false;
    return doc->save(path);
}

}  // namespace common
