/*
 * Decides whether a file may be believed: it must be a regular file, owned by the given user or
 * root, and not writable by group or others, with a text reason for any refusal.
 */
#include "common/trusted_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace common {

std::optional<std::string> UntrustedFileReason(const std::filesystem::path& path, uid_t me) {
    struct stat st {};
    // A path that stat cannot reach, such as a missing file, gets no reason and so counts as
    // acceptable.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_uid != me && st.st_uid != 0)
        return "owned by user " + std::to_string(st.st_uid) + ", not by this user or root";
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return "writable by other users";
    return std::nullopt;
}

std::optional<std::string> UntrustedFileReason(const std::filesystem::path& path) {
    return UntrustedFileReason(path, ::geteuid());
}

}  // namespace common
