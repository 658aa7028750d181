/*
 * Finds the running program's file and the folders the build placed at fixed relative paths beside
 * its own folder. XDG base folders come from the environment when that gives an absolute path,
 * else from the user's home folder.
 */
#include "common/install_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace common {

namespace fs = std::filesystem;

namespace {

// The folder at `relative` from the program's folder, when it exists.
fs::path BesideProgram(const fs::path& executable, const char* relative) {
    if (executable.empty()) return {};
    const fs::path folder = executable.parent_path() / relative;
    std::error_code ec;
    // A relative path such as "../share/mirandol" is normalized; when the folder does not exist
    // the result is empty.
    return fs::is_directory(folder, ec) ? folder.lexically_normal() : fs::path();
}

fs::path HomeFolder() {
    // HOME counts only when it holds an absolute path; otherwise the password database entry of
    // the real user is used.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    passwd pw{};
    passwd* found = nullptr;
    // An entry too large for this buffer makes getpwuid_r fail, and the home folder is then empty.
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path ExecutablePath() {
    std::error_code ec;
    // Empty when the link cannot be read.
    return fs::read_symlink("/proc/self/exe", ec);
}

fs::path InstalledDataFolder(const fs::path& executable) {
    return BesideProgram(executable, MIRANDOL_BIN_TO_DATA);
}

fs::path InstalledLibraryFolder(const fs::path& executable) {
    return BesideProgram(executable, MIRANDOL_BIN_TO_LIB);
}

fs::path XdgBaseFolder(const char* variable, const char* underHome) {
    // The rules ignore a relative value.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / underHome;
}

}  // namespace common
