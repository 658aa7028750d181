#include "station/station_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "station/station_environment.h"

namespace mirandol {

namespace fs = std::filesystem;

StationFolderChoice ChooseStationFolder(const char* home, const fs::path& executable) {
    if (home && *home) return {fs::path(home), "MIRANDOL_HOME"};
    return {executable.parent_path(), ""};
}

StationFolderChoice CurrentStationFolderChoice() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::current_path(ec) / "mirandol";
    return ChooseStationFolder(std::getenv("MIRANDOL_HOME"), exe);
}

std::optional<std::string> PrepareStationFolder(const StationFolderChoice& choice,
                                                bool firstTimeSetUp) {
    const fs::path& folder = choice.folder;
    const std::string named = choice.namedBy.empty() ? "" : " (" + choice.namedBy + ")";
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return std::nullopt;
    if (fs::exists(folder, ec))
        return "station folder " + folder.string() + named + " is not a folder";
    if (!choice.namedBy.empty() && !firstTimeSetUp)
        return "station folder " + folder.string() + named +
               " does not exist. Check the name, or set the station up there with "
               "\"mirandol --init-home\".";
    // Settings with secrets and the sales live here: for the owner only.
    const mode_t old = ::umask(077);
    fs::create_directories(folder, ec);
    ::umask(old);
    if (ec)
        return "station folder " + folder.string() + named + " cannot be created: " + ec.message();
    return std::nullopt;
}

}  // namespace mirandol
