// Whether a settings file may be believed. A file that another user could
// have written (owned by someone other than this user or root, or writable
// by its group or by everybody) can carry planted settings: a server
// address, a CA file, certificate checks turned off. Such files are ignored.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace common {

// Why `path` must not be read as settings; nullopt when it may (a missing
// file may: it holds nothing). `me` is the user the process runs as.
std::optional<std::string> UntrustedFileReason(const std::filesystem::path& path, uid_t me);
std::optional<std::string> UntrustedFileReason(const std::filesystem::path& path);

}  // namespace common
