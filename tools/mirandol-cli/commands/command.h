// One mirandol-cli command. A command is a file in this folder that defines
// its Command and one line in registry.cpp that lists it:
//
//   // commands/frobnicate.cpp
//   namespace mirandolcli {
//   namespace {
//   bool run(CommandContext& c) {
//       const auto count = c.args.Value("--count");   // read the arguments first,
//       c.args.Finish();                              // so usage errors come before start-up
//       if (!c.StartStation()) return false;          // FormCreate, FormShow
//       c.ActivateStation();                          // first activation: login, resend
//       c.out["frobnicated"] = ...;                   // fields after "ok" and "messages"
//       return true;                                  // "ok"
//   }
//   }  // namespace
//   extern const Command kFrobnicate{"frobnicate", "frobnicate [--count N]",
//                                    "what it does, in one line", run};
//   }  // namespace mirandolcli
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli_options.h"
#include "cli_station.h"

namespace mirandolcli {

struct CommandContext {
    const GlobalOptions& options;
    ArgReader args;
    // The command's own fields of the JSON output.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();

    // The station, started as the main window starts it; false (with the
    // station's messages) when the program would end.
    bool StartStation();
    // The main window's first activation: login, re-sending, lists.
    void ActivateStation();
    // Both, for a command that needs the login: the logged-in station, or
    // none with `problem` saying why not.
    mirandol::Station* StartLoggedIn(std::string& problem);
    CliStation& station() { return *station_; }
    CliView& view();

    std::unique_ptr<CliStation> station_;
    std::unique_ptr<CliView> view_;
};

struct Command {
    std::string_view name;
    std::string_view synopsis;  // the command with its arguments
    std::string_view summary;   // one line
    bool (*run)(CommandContext&);
};

// Every command, in the order the usage text lists them.
std::span<const Command* const> Commands();
const Command* FindCommand(std::string_view name);

}  // namespace mirandolcli
