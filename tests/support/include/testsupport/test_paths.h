// Where tests find built programs, source data and scratch space.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// build/bin/<name>, from MIRANDOL_BIN_DIR (set by CTest for every test).
std::filesystem::path binPath(const std::string& name);
// <source tree>/<relative>, from MIRANDOL_SOURCE_DIR.
std::filesystem::path sourcePath(const std::string& relative);

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeTcpPort();

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes `bytes` as the whole file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testsupport
