/*
 * Starts the command's station on one view built on first use. For commands that need a login, it
 * chains start, activation and the login check.
 */
#include "command.h"

namespace mirandolcli {

CliView& CommandContext::view() {
    if (!view_)
        view_ = std::make_unique<CliView>(options.yes, options.timeoutSeconds,
                                          common::SystemClock());
    return *view_;
}

bool CommandContext::StartStation() {
    // Each call builds a new station on the same view, so the messages gathered so far are kept.
    station_ = std::make_unique<CliStation>(options, view());
    return station_->Start();
}

void CommandContext::ActivateStation() {
    station_->Activate();
}

mirandol::Station* CommandContext::StartLoggedIn(std::string& problem) {
    if (!StartStation()) {
        problem = "the station ended at start-up";
        return nullptr;
    }
    ActivateStation();
    if (!station_->station().loggedIn()) {
        problem = "not logged in";
        return nullptr;
    }
    return &station_->station();
}

}  // namespace mirandolcli
