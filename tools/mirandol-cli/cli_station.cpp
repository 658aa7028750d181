#include "cli_station.h"

#include "common/registry.h"
#include "settings/station_settings.h"
#include "station/station_environment.h"

namespace mirandolcli {

namespace {

std::filesystem::path stationFolder(const GlobalOptions& options) {
    if (options.home) return *options.home;
    return mirandol::CurrentStationFolder();
}

}  // namespace

CliStation::CliStation(const GlobalOptions& options, CliView& view) {
    const common::Registry registry;
    // Without a window system there is no list of printers to take a
    // default from; a station folder set up by the station names its own.
    station_ = std::make_unique<mirandol::Station>(
        view, mirandol::MachineStationEnvironment(stationFolder(options), registry,
                                                  mirandol::kUnknownName));
}

CliStation::~CliStation() {
    if (started_) station_->FormDestroy();
}

bool CliStation::Start() {
    started_ = true;
    station_->FormCreate();
    return station_->FormShow();
}

void CliStation::Activate() {
    station_->FirstActivation();
}

}  // namespace mirandolcli
