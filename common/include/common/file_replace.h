// Replacing a file's contents in one step: the bytes go to a temporary file
// in the same folder, are flushed to the disk and then renamed over the
// file, so a crash or a full disk leaves the old file or the new one, never
// a part of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// Permissions of a file that does not exist yet.
enum class NewFileMode {
    OwnerOnly,  // 0600: settings that hold secrets
    Usual,      // 0666 less the process's umask
};

// Writes `bytes` as the new contents of `path` (a symbolic link is followed,
// the file it names is replaced). An existing file keeps its permissions;
// one that is read-only (no write permission for its owner, or not writable
// by this process) is left unchanged and the write fails. The folder must
// exist. On failure `why` (when given) says what went wrong, naming the file.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, NewFileMode mode,
                 std::string* why = nullptr);

}  // namespace common
