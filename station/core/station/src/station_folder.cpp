/*
 * Chooses the station folder and sets it up. ChooseStationFolder picks the folder and records what
 * named it. PrepareStationFolder checks a named folder or has it set up. SetUpStationFolder
 * creates the folder with mode 0700 and copies the data files from the installed data folder
 * without replacing any already there. Problems come back as text, which is empty on success.
 */
#include "station/station_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "common/install_paths.h"
#include "update_files.h"

namespace mirandol {

namespace fs = std::filesystem;

namespace {

// mkdir -p with mode 0700 for every folder it makes, as the XDG rules ask.
std::string CreatePrivateFolder(const fs::path& folder) {
    // Builds the normalized path part by part, so "/a/b" makes "/", "/a" and "/a/b". EEXIST counts
    // as success. The closing check catches a part that exists as a file, because mkdir reports
    // EEXIST for that too.
    fs::path path;
    for (const fs::path& part : folder.lexically_normal()) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + path.string() + ": " + std::strerror(errno);
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
    return {};
}

}  // namespace

// Uses the same order as StationFolder, but records "MIRANDOL_HOME" as namedBy when that variable
// chose the folder. The data folder comes along in every case.
StationFolderChoice ChooseStationFolder(const char* home, const fs::path& executable) {
    const fs::path data = common::InstalledDataFolder(executable);
    if (home && *home) return {fs::path(home), "MIRANDOL_HOME", data};
    if (!data.empty()) {
        const fs::path userData = common::UserDataHome();
        if (!userData.empty()) return {userData / kUserStationFolderName, "", data};
    }
    return {executable.parent_path(), "", data};
}

StationFolderChoice CurrentStationFolderChoice() {
    std::error_code ec;
    fs::path exe = common::ExecutablePath();
    if (exe.empty()) exe = fs::current_path(ec) / "mirandol";
    return ChooseStationFolder(std::getenv("MIRANDOL_HOME"), exe);
}

// A path that exists but is not a directory is refused. A named folder is only checked for
// presence unless firstTimeSetUp is set; for example, a missing MIRANDOL_HOME folder gets the
// --init-home hint. Every other case sets the folder up.
std::string PrepareStationFolder(const StationFolderChoice& choice, bool firstTimeSetUp) {
    const fs::path& folder = choice.folder;
    const std::string named = choice.namedBy.empty() ? "" : " (" + choice.namedBy + ")";
    std::error_code ec;
    const bool present = fs::is_directory(folder, ec);
    if (!present && fs::exists(folder, ec))
        return "station folder " + folder.string() + named + " is not a folder";
    if (!choice.namedBy.empty() && !firstTimeSetUp) {
        if (present) return {};
        return "station folder " + folder.string() + named +
               " does not exist. Check the name, or set the station up there with "
               "\"mirandol --init-home\".";
    }
    if (std::string problem = SetUpStationFolder(folder, choice.dataFolder); !problem.empty())
        return "station folder " + folder.string() + named + ": " + problem;
    return {};
}

std::string SetUpStationFolder(const fs::path& folder, const fs::path& dataFolder) {
    if (std::string problem = CreatePrivateFolder(folder); !problem.empty()) return problem;
    if (dataFolder.empty()) return {};
    // A target that exists is kept, even a dangling symlink, since symlink_status is checked. New
    // files are staged in the folder and renamed without replacing anything, so no half-written
    // file appears under a data file's name.
    for (const char* name : kStationDataFiles) {
        const fs::path target = folder / name;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        const auto copy = update_files::StageCopy(dataFolder / name, folder, 0644);
        if (!copy) return "cannot copy " + (dataFolder / name).string() + " to " + folder.string();
        if (update_files::RenameNoReplace(*copy, target)) continue;
        update_files::RemoveQuietly(*copy);
        // Another station starting at the same moment may have been quicker.
        if (!fs::exists(fs::symlink_status(target, ec))) return "cannot create " + target.string();
    }
    return {};
}

}  // namespace mirandol
