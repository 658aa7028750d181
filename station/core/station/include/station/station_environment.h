// Where the station lives and what it takes from the machine: its folder,
// the secrets and TLS options of the registry stand-in, and the built-in
// mask table.
#pragma once

#include <filesystem>
#include <string>

#include "station/station.h"

namespace common {
class Registry;
}

namespace mirandol {

// The station's folder: `home` (the value of MIRANDOL_HOME) when it is set
// and not empty; else, for an installed `executable` (one with its data
// folder, see common/install_paths.h), $XDG_DATA_HOME/mirandol; else the
// folder of `executable` (its build folder, or a folder laid out as on
// Windows).
std::filesystem::path StationFolder(const char* home, const std::filesystem::path& executable);
// The same for this process (MIRANDOL_HOME, /proc/self/exe). The programs
// make it ready with PrepareStationFolder (station_folder.h) before the
// station starts.
std::filesystem::path CurrentStationFolder();

// Certificate checking towards the guest-card server (and the update service), from the values
// "SoapCaFile" (an extra CA file) and "SoapVerifyPeer" (0 turns checking
// off, for a test server only) under the station's registry key.
server::TlsOptions LoadTlsOptions(const common::Registry& registry);

// Everything a running station takes from this machine: folder, secrets,
// TLS options, the built-in masks and the local clock. `defaultPrinter` is
// the system's default printer name ("<unbekannt>" without printers).
StationEnvironment MachineStationEnvironment(const std::filesystem::path& folder,
                                             const common::Registry& registry,
                                             const std::string& defaultPrinter);

}  // namespace mirandol
