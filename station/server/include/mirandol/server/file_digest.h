// MD5 digests of update files, as the update service writes them: 32
// upper-case hexadecimal digits in the usual byte order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirandol::server {

// The digest of a regular file's whole content; none when the file is
// missing, not a regular file or cannot be read to its end.
std::optional<std::string> FileMd5(const std::filesystem::path& file);

// The digest of bytes in memory.
std::string Md5Hex(std::string_view bytes);

// Whether `file` exists as a regular file whose digest is exactly `digest`
// (case-sensitive).
bool HasDigest(const std::filesystem::path& file, const std::string& digest);

}  // namespace mirandol::server
