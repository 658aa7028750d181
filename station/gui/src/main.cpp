// Program entry: splash, main window with its start-up, the other windows,
// then the event loop until the main window closes.
//
//   mirandol                    runs the station in its folder
//   mirandol --init-home        first-time set-up: makes the station folder
//                               named by MIRANDOL_HOME, and ends
//   mirandol --encrypt          reads a secret from standard input, prints it
//                               enciphered as the settings file keeps it
//                               (PIN, update password), and ends
//   mirandol --snapshot PNG     runs for a script (see snapshot.h)
//   mirandol --help | --version
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <optional>

#include "common/command_line.h"
#include "common/registry.h"
#include "settings/norva_crypt.h"
#include "snapshot.h"
#include "station/station_environment.h"
#include "station/station_folder.h"
#include "station_shell.h"
#include "win_start.h"

namespace {

const char* const kUsage =
    "usage: mirandol [--snapshot PNG]\n"
    "       mirandol --init-home\n"
    "       mirandol --encrypt < SECRET\n"
    "       mirandol --help | --version\n"
    "  The station folder is MIRANDOL_HOME, else the program's own folder.\n"
    "  --init-home      first-time set-up: create the station folder MIRANDOL_HOME names\n"
    "  --encrypt        read a secret (its first line) from standard input and print it\n"
    "                   enciphered as Mirandol.ini keeps it (\"PINC\"); never on the\n"
    "                   command line, where other users could read it\n"
    "  --snapshot PNG   run; once logged in and connected (at most 30 s) save the main\n"
    "                   window as PNG, print what it shows and end (1 when not ready)\n"
    "  Qt's own options are not taken; use QT_QPA_PLATFORM and the like instead.\n";

struct Options {
    bool encrypt = false;
    std::optional<QString> snapshot;
    bool initHome = false;
};

Options parse(common::Arguments& args) {
    Options o;
    while (!args.done()) {
        const std::string arg = args.next();
        if (arg == "--encrypt")
            o.encrypt = true;
        else if (arg == "--snapshot")
            o.snapshot = QString::fromLocal8Bit(args.value(arg).c_str());
        else if (arg == "--init-home")
            o.initHome = true;
        else
            common::Arguments::unknown(arg);
    }
    if (int(o.encrypt) + int(o.snapshot.has_value()) + int(o.initHome) > 1)
        throw common::UsageError("--encrypt, --snapshot and --init-home go alone");
    return o;
}

// The secret is the first line of standard input (its line end dropped).
int encrypt() {
    std::string text;
    std::getline(std::cin, text);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const mirandol::StationSecrets secrets = mirandol::LoadStationSecrets(common::Registry());
    mirandol::TNorvaCrypt crypt;
    crypt.GenerateKey = false;
    crypt.CryptKey = secrets.cryptKey;
    std::printf("%s\n", crypt.Encrypt(text).c_str());
    return 0;
}

int runStation(const mirandol::StationFolderChoice& home, const std::optional<QString>& snapshot) {
    // Qt reads no options of its own from our command line.
    int qtArgc = 1;
    char name[] = "mirandol";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);

    auto splash = std::make_unique<mirandol::TWinStart>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName("Norvale Mirandol");
    QApplication::setApplicationDisplayName("Norvale Mirandol");

    const common::Registry registry;
    auto shell = std::make_unique<mirandol::StationShell>(mirandol::MachineStationEnvironment(
        home.folder, registry, mirandol::SystemDefaultPrinter().toStdString()));

    splash->hide();
    splash.reset();

    mirandol::Snapshot* script = snapshot ? new mirandol::Snapshot(*shell, *snapshot) : nullptr;
    shell->mainWin().show();
    int status = QApplication::exec();
    if (shell->endedByStartupError()) {
        std::cerr << "mirandol: start-up failed (see " << shell->station().log().File().string()
                  << ")\n";
        status = 1;
    } else if (script) {
        status = script->exitStatus();
    }
    shell.reset();  // FormDestroy
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunTool({"mirandol", kUsage}, argc, argv, [](common::Arguments& args) {
        const Options options = parse(args);
        if (options.encrypt) return encrypt();

        const mirandol::StationFolderChoice home = mirandol::CurrentStationFolderChoice();
        if (const std::string problem = mirandol::PrepareStationFolder(home, options.initHome);
            !problem.empty()) {
            std::cerr << "mirandol: " << problem << "\n";
            return 1;
        }
        if (options.initHome) {
            std::cout << "station folder " << home.folder.string() << " is set up\n";
            return 0;
        }
        return runStation(home, options.snapshot);
    });
}
