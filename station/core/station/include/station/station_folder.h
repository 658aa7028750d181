// Where the station lives, and the checks before it moves in.
//
// A folder named explicitly (MIRANDOL_HOME, mirandol-cli's --home) must
// exist already: a mistyped name must never start a new, empty store that
// the next sales go into. It is created only by an explicit first-time
// set-up (mirandol --init-home). The program's own default folder may be
// created by a first start: for an installed program the per-user folder
// $XDG_DATA_HOME/mirandol (it cannot write next to its binary), else the
// folder of the program itself (its build folder).
//
// A folder made here is for its owner only (it holds the sales store and
// the enciphered PIN). An installed station's default folder, and one set
// up explicitly, get the data files a station needs from the installed data
// folder; files already there are never replaced: the software update may
// have put newer ones in place.
#pragma once

#include <filesystem>
#include <string>

namespace mirandol {

// Files of the installed data folder that every station folder holds.
inline constexpr const char* kStationDataFiles[] = {"GC000020.TED"};

// The name of the per-user station folder under the user's data folder.
inline constexpr const char* kUserStationFolderName = "mirandol";

struct StationFolderChoice {
    std::filesystem::path folder;
    // What named it ("MIRANDOL_HOME", "--home"); empty for the default.
    std::string namedBy;
    // The installed data folder the data files come from; empty for a
    // program that is not installed.
    std::filesystem::path dataFolder;
};

// `home` (the value of MIRANDOL_HOME) when set and not empty; else, for an
// installed `executable` (one with its data folder, common/install_paths.h),
// $XDG_DATA_HOME/mirandol; else the folder of `executable`.
StationFolderChoice ChooseStationFolder(const char* home, const std::filesystem::path& executable);
// The same for this process (MIRANDOL_HOME, /proc/self/exe).
StationFolderChoice CurrentStationFolderChoice();

// Makes sure the station can use its folder: a missing named folder is
// refused unless `firstTimeSetUp`; otherwise the folder is set up
// (SetUpStationFolder) when it is the default one or being set up. Returns
// the problem in words for the operator, empty when the folder is ready.
std::string PrepareStationFolder(const StationFolderChoice& choice, bool firstTimeSetUp);

// Creates `folder` (mode 0700, parents too) when missing and copies into it
// each of kStationDataFiles it lacks from `dataFolder` (nothing when that is
// empty). Returns what went wrong, empty when the folder is ready.
std::string SetUpStationFolder(const std::filesystem::path& folder,
                               const std::filesystem::path& dataFolder);

}  // namespace mirandol
