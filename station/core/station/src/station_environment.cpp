#include "station/station_environment.h"

#include <cstdlib>
#include <system_error>

#include "builtin_masks.h"
#include "station/program_version.h"
#include "common/registry.h"

namespace mirandol {

namespace fs = std::filesystem;

fs::path StationFolder(const char* home, const fs::path& executable) {
    if (home && *home) return fs::path(home);
    return executable.parent_path();
}

fs::path CurrentStationFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::current_path(ec) / "mirandol";
    return StationFolder(std::getenv("MIRANDOL_HOME"), exe);
}

server::TlsOptions LoadTlsOptions(const common::Registry& registry) {
    server::TlsOptions tls;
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
    env.builtinMasks = {reinterpret_cast<const uint8_t*>(masks.data()), masks.size()};
    env.programVersion = ProgramVersion();
    return env;
}

}  // namespace mirandol
