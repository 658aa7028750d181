#include "station/station_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "update_files.h"

namespace mirandol {

namespace fs = std::filesystem;

namespace {

// mkdir -p with mode 0700 for every folder it makes, as the XDG rules ask.
std::string CreatePrivateFolder(const fs::path& folder) {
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

std::string PrepareStationFolder(const fs::path& folder, const fs::path& dataFolder) {
    if (std::string problem = CreatePrivateFolder(folder); !problem.empty()) return problem;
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
