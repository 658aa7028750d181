// Program entry: splash, main window with its start-up, the other windows,
// then the event loop until the main window closes.
//
// Two service options, for setting a station up by script:
//   mirandol --encrypt TEXT      prints TEXT enciphered as the settings file
//                                keeps it (PIN, update password), and ends
//   mirandol --snapshot PNG      runs normally; once logged in and connected
//                                (at most 30 s) saves the main window as PNG,
//                                prints caption and status lines, and ends
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "common/registry.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "win_start.h"

namespace {

int encrypt(const char* text) {
    const mirandol::StationSecrets secrets = mirandol::LoadStationSecrets(common::Registry());
    mirandol::TNorvaCrypt crypt;
    crypt.GenerateKey = false;
    crypt.CryptKey = secrets.cryptKey;
    std::printf("%s\n", crypt.Encrypt(text).c_str());
    return 0;
}

// Polls until the station is ready (or gives up), then saves and reports.
void snapshotWhenReady(mirandol::StationShell& shell, const QString& file) {
    auto* poll = new QTimer(&shell);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, &shell, [&shell, file, poll, started] {
        const bool late = started->elapsed() >= 30000;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // A message box or the settings dialog: the operator's turn. Past
            // the time limit nobody is coming; close it and report.
            if (late) modal->close();
            return;
        }
        const QString status = shell.mainWin().findChild<QLabel*>("sbPanel1")->text();
        const bool ready = shell.station().loggedIn() && status == "Status: Verbunden";
        if (!ready && !late) return;
        poll->stop();
        const bool saved = shell.mainWin().grab().save(file);
        std::printf("caption: %s\n", qPrintable(shell.mainWin().windowTitle()));
        std::printf("%s | %s\n", qPrintable(shell.mainWin().findChild<QLabel*>("sbPanel0")->text()),
                    qPrintable(status));
        std::printf("logged in: %s, issue button: %s\n", shell.station().loggedIn() ? "yes" : "no",
                    shell.mainWin().findChild<QPushButton*>("bFreigabe")->isEnabled() ? "enabled"
                                                                                      : "disabled");
        std::printf("device version: %s\n", shell.station().deviceVersion().c_str());
        std::printf("screenshot: %s%s\n", qPrintable(file), saved ? "" : " (could not be saved)");
        std::fflush(stdout);
        shell.mainWin().closeWithoutQuestion();
    });
    poll->start(200);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--encrypt") == 0) return encrypt(argv[2]);
    QString snapshot;
    if (argc == 3 && std::strcmp(argv[1], "--snapshot") == 0)
        snapshot = QString::fromLocal8Bit(argv[2]);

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

    if (!snapshot.isEmpty()) snapshotWhenReady(*shell, snapshot);
    shell->mainWin().show();
    const int status = QApplication::exec();
    shell.reset();  // FormDestroy
    return status;
}
