// File work of the software update, done so that no crash or full disk
// leaves a half file in place of a good one: new content is written to a
// temporary file beside its destination, flushed, and renamed into place.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/clock.h"

namespace mirandol::update_files {

// Temporary files start with this; a check removes leftovers in Update.
inline constexpr const char* kPartPrefix = ".part-";

// A new, empty temporary file in `folder` (created when missing).
std::optional<std::filesystem::path> NewPartFile(const std::filesystem::path& folder);
// Removes temporary files a crash may have left in `folder`.
void RemovePartFiles(const std::filesystem::path& folder);

// A copy of `source` in `folder` with permission bits `mode`, flushed to
// the disk; none when it cannot be written whole.
std::optional<std::filesystem::path> StageCopy(const std::filesystem::path& source,
                                               const std::filesystem::path& folder, mode_t mode);

// "OldVersions/yyyymmdd_hhnnss_<name>"; while that exists, 100 ms later
// "yyyymmdd_hhnnss_zzz_<name>" (with milliseconds). None when no free name
// turns up.
std::optional<std::filesystem::path> BackupPath(const std::filesystem::path& oldVersions,
                                                const std::string& name, common::Clock& clock);

// rename() that fails when `to` exists.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes renames in `folder` durable.
void SyncFolder(const std::filesystem::path& folder);
// Removes a file, ignoring errors.
void RemoveQuietly(const std::filesystem::path& file);

// Permission bits of an existing regular file.
std::optional<mode_t> FileMode(const std::filesystem::path& file);

}  // namespace mirandol::update_files
