/*
 * Finds the station folder and gathers what a station takes from the machine: the folder, the
 * secrets and TLS options from the registry, the built-in carrier masks and the program version. A
 * non-empty MIRANDOL_HOME wins. Otherwise an installed data folder sends the station to the user's
 * data home, and failing both, the executable's own folder is used. The folder is prepared only on
 * the second path, and a problem there is printed to stderr without stopping the start.
 */
#include "station/station_environment.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "builtin_masks.h"
#include "common/install_paths.h"
#include "common/registry.h"
#include "station/program_version.h"
#include "station/station_folder.h"

namespace mirandol {

namespace fs = std::filesystem;

// For example, with home empty and no installed data folder, /opt/m/mirandol gives /opt/m.
fs::path StationFolder(const char* home, const fs::path& executable) {
    if (home && *home) return fs::path(home);
    if (!common::InstalledDataFolder(executable).empty()) {
        const fs::path userData = common::UserDataHome();
        if (!userData.empty()) return userData / kUserStationFolderName;
    }
    return executable.parent_path();
}

fs::path CurrentStationFolder() {
    std::error_code ec;
    fs::path exe = common::ExecutablePath();
    // With no executable path, current_path() plus "mirandol" is used, so parent_path yields the
    // working folder.
    if (exe.empty()) exe = fs::current_path(ec) / "mirandol";
    const char* home = std::getenv("MIRANDOL_HOME");
    const fs::path folder = StationFolder(home, exe);
    const fs::path data = common::InstalledDataFolder(exe);
    // Prepared only when MIRANDOL_HOME did not name the folder and an installed data folder
    // exists.
    if (!(home && *home) && !data.empty()) {
        // The start goes on: the station reports what it then cannot open.
        if (const std::string problem = PrepareStationFolder(folder, data); !problem.empty())
            std::fprintf(stderr, "%s: station folder: %s\n", program_invocation_short_name,
                         problem.c_str());
    }
    return folder;
}

server::TlsOptions LoadTlsOptions(const common::Registry& registry) {
    server::TlsOptions tls;
    // Each value is set only when the registry holds it; otherwise the TlsOptions defaults stay.
    // Any nonzero SoapVerifyPeer means true.
    if (auto ca = registry.readString(kSecretsRegistryKey, "SoapCaFile")) tls.caFile = *ca;
    if (auto verify = registry.readDword(kSecretsRegistryKey, "SoapVerifyPeer"))
        tls.verifyPeer = *verify != 0;
    return tls;
}

StationEnvironment MachineStationEnvironment(const fs::path& folder,
                                             const common::Registry& registry,
                                             const std::string& defaultPrinter) {
    StationEnvironment env;
    env.folder = folder;
    env.settings.defaultPrinter = defaultPrinter;
    env.secrets = LoadStationSecrets(registry);
    env.tls = LoadTlsOptions(registry);
    const auto masks = BuiltinCarrierMasks();
    // The masks are viewed as unsigned bytes.
    env.builtinMasks = {reinterpret_cast<const uint8_t*>(masks.data()), masks.size()};
    env.programVersion = ProgramVersion();
    return env;
}

}  // namespace mirandol
