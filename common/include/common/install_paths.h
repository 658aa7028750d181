// Where a program finds what was installed with it, and the user's folders.
//
// An installed tree keeps its programs in <prefix>/bin and its shared data in
// <prefix>/share/mirandol; the path between the two is fixed at build time,
// so a tree moved as a whole (a temporary prefix, a package unpacked into
// another root) still finds its data. A program run from its build folder has
// no such data folder.
#pragma once

#include <filesystem>

namespace common {

// The running program's file (/proc/self/exe).
std::filesystem::path ExecutablePath();

// The shared data folder of an installed program (share/mirandol beside its
// bin/ folder); empty when `executable` does not sit in an installed tree.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable);
// The library folder installed with a program (lib/<multiarch> beside its
// bin/ folder); empty when there is none.
std::filesystem::path InstalledLibraryFolder(const std::filesystem::path& executable);

// A base folder of the XDG base directory rules: the environment variable
// `variable` when it holds an absolute path, else `underHome` below the
// user's home folder ($HOME, else the account's home); empty without a home.
std::filesystem::path XdgBaseFolder(const char* variable, const char* underHome);

// $XDG_DATA_HOME, by default ~/.local/share.
inline std::filesystem::path UserDataHome() { return XdgBaseFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace common
