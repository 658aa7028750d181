// Where the station lives, and the checks before it moves in.
//
// A folder named explicitly (MIRANDOL_HOME, mirandol-cli's --home) must
// exist already: a mistyped name must never start a new, empty store that
// the next sales go into. It is created only by an explicit first-time
// set-up (mirandol --init-home). The program's own default folder may be
// created by a first start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mirandol {

struct StationFolderChoice {
    std::filesystem::path folder;
    // What named it ("MIRANDOL_HOME", "--home"); empty for the default.
    std::string namedBy;
};

// `home` (the value of MIRANDOL_HOME) when set and not empty, else the
// folder of `executable`.
StationFolderChoice ChooseStationFolder(const char* home, const std::filesystem::path& executable);
// The same for this process (MIRANDOL_HOME, /proc/self/exe).
StationFolderChoice CurrentStationFolderChoice();

// Makes sure the station can use its folder. A missing folder is created
// (for its owner only, with missing parents) when `firstTimeSetUp` is true
// or the folder is the default one; a missing named folder is otherwise
// refused. Returns the problem in words for the operator, or nullopt.
std::optional<std::string> PrepareStationFolder(const StationFolderChoice& choice,
                                                bool firstTimeSetUp);

}  // namespace mirandol
