// Program entry: splash, main window with its start-up, the other windows,
// then the event loop until the main window closes.
#include <QApplication>

#include "common/registry.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "win_start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    auto splash = std::make_unique<mirandol::TWinStart>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName("Norvale Mirandol");
    QApplication::setApplicationDisplayName("Norvale Mirandol");

    const common::Registry registry;
    auto shell = std::make_unique<mirandol::StationShell>(
        mirandol::MachineStationEnvironment(mirandol::CurrentStationFolder(), registry,
                                            mirandol::SystemDefaultPrinter().toStdString()));

    splash->hide();
    splash.reset();

    shell->mainWin().show();
    const int status = QApplication::exec();
    shell.reset();  // FormDestroy
    return status;
}
