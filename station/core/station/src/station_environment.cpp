#include "station/station_environment.h"

#include <cstdlib>
#include <system_error>

#include "builtin_masks.h"
#include "common/diagnostics.h"
#include "common/registry.h"
#include "station/program_version.h"
#include "station/station_folder.h"

namespace mirandol {

namespace fs = std::filesystem;

fs::path StationFolder(const char* home, const fs::path& executable) {
    return ChooseStationFolder(home, executable).folder;
}

fs::path CurrentStationFolder() {
    return CurrentStationFolderChoice().folder;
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
    // Notes of the registry (a file ignored) go to the station's log.
    auto previous = common::SetDiagnosticHandler(
        [&env](std::string_view text) { env.notes.emplace_back(text); });
    env.secrets = LoadStationSecrets(registry);
    env.tls = LoadTlsOptions(registry);
    common::SetDiagnosticHandler(std::move(previous));
    const auto masks = BuiltinCarrierMasks();
    env.builtinMasks = {reinterpret_cast<const uint8_t*>(masks.data()), masks.size()};
    env.programVersion = ProgramVersion();
    return env;
}

}  // namespace mirandol
