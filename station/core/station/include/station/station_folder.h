// The per-user station folder of an installed station, made ready at start.
//
// An installed program cannot write next to its binary, so without
// MIRANDOL_HOME it keeps its station folder under the user's data folder
// ($XDG_DATA_HOME/mirandol). The first start creates that folder, for its
// owner only (it holds the sales store and the enciphered PIN), and copies
// into it the data files a station needs from the installed data folder.
// Files already there are never replaced: the software update may have put
// newer ones in place.
#pragma once

#include <filesystem>
#include <string>

namespace mirandol {

// Files of the installed data folder that every station folder holds.
inline constexpr const char* kStationDataFiles[] = {"GC000020.TED"};

// The name of the per-user station folder under the user's data folder.
inline constexpr const char* kUserStationFolderName = "mirandol";

// Creates `folder` (mode 0700, parents too) when missing and copies into it
// each of kStationDataFiles it lacks from `dataFolder`. Returns what went
// wrong, empty when the folder is ready.
std::string PrepareStationFolder(const std::filesystem::path& folder,
                                 const std::filesystem::path& dataFolder);

}  // namespace mirandol
