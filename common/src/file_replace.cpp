// Atomic replacement of a file's contents.
#include "common/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/write_all.h"
#include "file_descriptor.h"

namespace common {

namespace fs = std::filesystem;

namespace {

// A write through a symbolic link replaces the file it points to, not the link.
fs::path resolveTarget(const fs::path& path) {
    std::error_code ec;
    fs::path target = path;
    for (int hops = 0; hops < 16 && fs::is_symlink(target, ec); ++hops) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

bool fail(std::string* why, const fs::path& path, const std::string& problem) {
    if (why) *why = "cannot write " + path.string() + ": " + problem;
    return false;
}

}  // namespace

bool ReplaceFile(const fs::path& path, std::string_view bytes, NewFileMode newMode,
                 std::string* why) {
    const fs::path target = resolveTarget(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    // A file someone made read-only stays as it is (the rename would
    // otherwise replace it, since only the folder's permissions count).
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        if (!(old.st_mode & S_IWUSR) || ::access(target.c_str(), W_OK) != 0)
            return fail(why, target, "the file is read-only");
        mode = old.st_mode & 07777;
    } else if (newMode == NewFileMode::OwnerOnly) {
        mode = 0600;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkstemp(temp.data()));
    if (file.fd < 0) return fail(why, target, std::strerror(errno));
    const bool written =
        WriteAll(file.fd, bytes) && ::fchmod(file.fd, mode) == 0 && ::fsync(file.fd) == 0;
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(why, target, std::strerror(error));
    }
    // Make the rename itself durable.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

}  // namespace common
