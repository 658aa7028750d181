// The station started for one mirandol-cli command, without windows: the
// same logic, settings, store and libraries as the station program, in the
// same order (FormCreate, FormShow, first activation).
#pragma once

#include <memory>

#include "cli_options.h"
#include "cli_view.h"
#include "station/station.h"

namespace mirandolcli {

class CliStation {
  public:
    CliStation(const GlobalOptions& options, CliView& view);
    ~CliStation();

    // FormCreate and FormShow; false when the program would end here.
    bool Start();
    // The first activation: login, re-sending unconfirmed sales, lists.
    void Activate();

    mirandol::Station& station() { return *station_; }

  private:
    std::unique_ptr<mirandol::Station> station_;
    bool started_ = false;
};

}  // namespace mirandolcli
