// Loading and saving profile files, and the one-call forms on a path.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "common/profile.h"
#include "common/write_all.h"

namespace common {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
    // -1 marks "nothing to close", so wrapping the -1 from a failed open or mkstemp is harmless.
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Copying is deleted so each descriptor is closed exactly once.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// A write through a symbolic link replaces the file it points to, not the link.
fs::path resolveTarget(const fs::path& path) {
    std::error_code ec;
    fs::path target = path;
    // Follows at most 16 links; after that, or when read_symlink fails, the path reached so far is
    // used. A relative link is taken from the link's own folder: /etc/a.ini pointing to conf/a.ini
    // gives /etc/conf/a.ini.
    for (int hops = 0; hops < 16 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

// Serialises read-modify-write of the one-call forms within this process.
std::mutex& fileMutex() {
    // A function-local static is created on first use, and C++ makes that creation thread-safe. It
    // only orders callers inside this process.
    static std::mutex m;
    return m;
}

}  // namespace

std::optional<ProfileDocument> ProfileDocument::load(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        // A missing file loads as an empty document, so a write can create the file. Any other
        // open failure gives nullopt.
        if (errno == ENOENT) return ProfileDocument{};
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return fromText(text);
}

bool ProfileDocument::save(const fs::path& path) const {
    const fs::path target = resolveTarget(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The temporary file sits in the target's folder so the rename stays on one filesystem.
    // mkstemp overwrites the XXXXXX in place, which is why temp is a mutable string, as in
    // /x/.prof.ini.a1B2c3.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkstemp(temp.data()));
    if (file.fd < 0) return false;

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and restored at once. With a
        // mask of 022 the new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The && chain stops at the first failing step. The fsync comes before the rename so the
    // renamed file already has its contents on disk.
    const bool written =
        WriteAll(file.fd, text()) && ::fchmod(file.fd, mode) == 0 && ::fsync(file.fd) == 0;
    // On any failure the temporary file is removed and the target is left untouched.
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed open or fsync of the folder is ignored; the save still reports success.
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

std::string readProfileString(const fs::path& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    const auto doc = ProfileDocument::load(path);
    // A file that cannot be read gives the fallback.
    return doc ? doc->readString(section, key, fallback) : std::string(fallback);
}

std::int32_t readProfileInt(const fs::path& path, std::string_view section, std::string_view key,
                            std::int32_t fallback) {
    const auto doc = ProfileDocument::load(path);
    return doc ? doc->readInt(section, key, fallback) : fallback;
}

bool writeProfileString(const fs::path& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    // The lock covers load and save together, so two writers in this process cannot drop each
    // other's change. Other processes are not held off.
    std::lock_guard lock(fileMutex());
    auto doc = ProfileDocument::load(path);
    if (!doc) return false;
    doc->write(section, key, value);
    return doc->save(path);
}

bool writeProfileInt(const fs::path& path, std::string_view section, std::string_view key,
                     std::int64_t value) {
    // The value is written in decimal, so -5 is stored as "-5".
    return writeProfileString(path, section, key, std::to_string(value));
}

bool removeProfileKey(const fs::path& path, std::string_view section, std::string_view key) {
    std::lock_guard lock(fileMutex());
    auto doc = ProfileDocument::load(path);
    // When removeKey reports false, the file is not rewritten.
    if (!doc || !doc->removeKey(section, key)) return false;
    return doc->save(path);
}

}  // namespace common
