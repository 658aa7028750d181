/*
 * Carries out the file steps of a software update with POSIX calls. Temporary ".part-" files are
 * made by mkostemp beside their destination. A copy is chunked, given its mode with fchmod and
 * flushed with fsync before its path is handed back. Backups get time-stamped names, the final
 * rename refuses to replace, and the folder is then fsynced. Failures come back as nullopt or
 * false, never as exceptions, and the Fd holder closes each descriptor on every return path.
 */
#include "update_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace mirandol::update_files {

namespace fs = std::filesystem;

namespace {

// Holds one descriptor and closes it on scope exit; the default -1, like a failed open or
// mkostemp, means nothing to close.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Loops because write may store fewer bytes than asked or be interrupted (EINTR). A return of 0
// counts as failure so the loop cannot spin forever.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Uses a 131072-byte (1 << 17) heap buffer; a read of 0 is end of file and the only successful
// exit.
bool copyContent(int from, int to) {
    static constexpr size_t kChunk = 1 << 17;
    auto buffer = std::make_unique<char[]>(kChunk);
    for (;;) {
        const ssize_t n = ::read(from, buffer.get(), kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(to, buffer.get(), static_cast<size_t>(n))) return false;
    }
}

// Builds the prefix for a backup name, e.g. 9:05:03 with millisecond 7 gives "..._090503_007_".
// Forty bytes hold it for any four-digit year.
std::string stamp(const common::DateTime& t, std::optional<int> millisecond) {
    char text[40];
    if (millisecond)
        std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d_%03d_", t.year, t.month, t.day,
                      t.hour, t.minute, t.second, *millisecond);
    else
        std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d_", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    return text;
}

// Does not follow links, so a dangling symlink counts as present; a status error yields
// file_type::none and so reports absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

// mkostemp rewrites the XXXXXX in place, so pattern then holds the real name. The descriptor
// closes on return and the empty file stays. A folder that could not be created makes mkostemp
// fail and gives nullopt.
std::optional<fs::path> NewPartFile(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string pattern = (folder / kPartPrefix).string() + "XXXXXX";
    Fd file{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    return fs::path(pattern);
}

// Stops at the first iteration error and removes only names that start with kPartPrefix.
void RemovePartFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(kPartPrefix)) RemoveQuietly(it->path());
}

// The copy is made in the destination folder because rename cannot move a file across file
// systems. mkostemp creates it with mode 0600, and fchmod runs before fsync so the final mode is
// flushed as well.
std::optional<fs::path> StageCopy(const fs::path& source, const fs::path& folder, mode_t mode) {
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return std::nullopt;
    std::string pattern = (folder / kPartPrefix).string() + "XXXXXX";
    Fd out{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (out.fd < 0) return std::nullopt;
    const bool written =
        copyContent(in.fd, out.fd) && ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0;
    if (!written) {
        RemoveQuietly(pattern);
        return std::nullopt;
    }
    return fs::path(pattern);
}

// Tries at most 100 more names, sleeping 100 ms on the given clock before each, so roughly ten
// seconds of clock time before it gives up with nullopt.
std::optional<fs::path> BackupPath(const fs::path& oldVersions, const std::string& name,
                                   common::Clock& clock) {
    std::error_code ec;
    fs::create_directories(oldVersions, ec);
    fs::path backup = oldVersions / (stamp(clock.Now(), std::nullopt) + name);
    // A name taken within the same second: wait a little and add milliseconds.
    for (int attempt = 0; present(backup); ++attempt) {
        if (attempt == 100) return std::nullopt;
        clock.Sleep(100);
        backup = oldVersions / (stamp(clock.Now(), clock.Millisecond()) + name);
    }
    return backup;
}

// RENAME_NOREPLACE makes the existence check and the rename one step. EINVAL (file system without
// the flag) and ENOSYS (kernel without renameat2) fall back to a separate check; every other errno
// is a real failure.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check first, then rename.
    return !present(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

// An fsync of the directory flushes its entries, i.e. the renames; a folder that cannot be opened
// is skipped silently.
void SyncFolder(const fs::path& folder) {
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// stat follows symlinks. Masking with 07777 keeps the permission, setuid, setgid and sticky bits
// and drops the file type; a missing file or one that is not regular gives nullopt.
std::optional<mode_t> FileMode(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_mode & 07777;
}

}  // namespace mirandol::update_files
