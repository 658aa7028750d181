// mirandol-cli: the station without its windows.
//
//   mirandol-cli [--home DIR] [--yes] [--timeout SECONDS] COMMAND [ARGS ...]
//
// The station folder must exist (a mistyped one is refused: ok false with
// the reason as "error", exit status 1); "mirandol --init-home" sets one up.
//
// Prints one JSON object, {"ok": ..., "messages": [...], <the command's
// fields>}, and ends with 0 when ok is true, 1 when not, 2 on a usage error
// (the usage text then goes to standard error).
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli_options.h"
#include "commands/command.h"
#include "station/program_version.h"
#include "station/station_folder.h"

using namespace mirandolcli;

namespace {

std::string usageText() {
    std::string text =
        "usage: mirandol-cli [--home DIR] [--yes] [--timeout SECONDS] COMMAND [ARGS ...]\n"
        "       mirandol-cli --help | --version\n"
        "  --home DIR         the station folder (else MIRANDOL_HOME, else the station's own)\n"
        "  --yes              answer the station's questions with Yes (else No)\n"
        "  --timeout SECONDS  a card wait ends after this as if aborted (default 30)\n"
        "commands:\n";
    for (const Command* c : Commands()) {
        text += "  " + std::string(c->synopsis) + "\n";
        text += "      " + std::string(c->summary) + "\n";
    }
    return text;
}

int usageError(const std::string& problem) {
    std::cerr << "mirandol-cli: " << problem << "\n" << usageText();
    return 2;
}

// The ticket library draws tickets with Qt's painting classes, which need an
// application object; without a display it draws offscreen.
void useOffscreenUnlessDisplayed() {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

int main(int argc, char** argv) {
    GlobalOptions options;
    try {
        options = ParseGlobalOptions(argc, argv);
    } catch (const UsageError& e) {
        return usageError(e.what());
    }
    if (options.version) {
        std::printf("mirandol-cli %s\n", mirandol::ProgramVersion().c_str());
        return 0;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    const Command* command = FindCommand(options.command);
    if (!command) return usageError("unknown command " + options.command);
    // A mistyped folder must not become a new, empty station.
    mirandol::StationFolderChoice home = mirandol::CurrentStationFolderChoice();
    if (options.home) home = {*options.home, "--home", home.dataFolder};
    if (const std::string problem = mirandol::PrepareStationFolder(home, false); !problem.empty()) {
        std::cerr << "mirandol-cli: " << problem << "\n";
        nlohmann::ordered_json result = {
            {"ok", false}, {"messages", nlohmann::json::array()}, {"error", problem}};
        std::cout << result.dump(2) << std::endl;
        return 1;
    }

    useOffscreenUnlessDisplayed();
    // Qt sees the program name only: a value such as "-platform" or
    // "-reverse" among the command's arguments is the command's, not Qt's.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    CommandContext context{options, ArgReader(options.command, options.args)};
    bool ok = false;
    try {
        ok = command->run(context);
    } catch (const UsageError& e) {
        return usageError(e.what());
    }

    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["ok"] = ok;
    result["messages"] = context.view().messages();
    for (auto& [key, value] : context.out.items()) result[key] = value;
    std::cout << result.dump(2) << std::endl;
    context.station_.reset();  // FormDestroy before the application object goes
    return ok ? 0 : 1;
}
