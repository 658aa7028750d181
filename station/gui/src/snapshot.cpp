/*
 * Runs a scripted start from a 100 ms poll timer: each tick closes any modal window, printing
 * message-box texts on standard error, then checks whether the station is logged in and its status
 * panel reads connected. finish saves and prints the window once, sets the exit status and closes
 * the main window without the question, so the event loop can end and main read exitStatus.
 */
#include "snapshot.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "station_shell.h"

namespace mirandol {

Snapshot::Snapshot(StationShell& shell, QString file, int limitMs)
    : QObject(&shell),
      shell_(shell),
      file_(std::move(file)),
      limitMs_(limitMs),
      startedMs_(shell.station().clock().SteadyMs()) {
    connect(&poll_, &QTimer::timeout, this, &Snapshot::poll);
    poll_.start(100);
}

void Snapshot::poll() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "mirandol: %s\n", qPrintable(box->text()));
            std::fflush(stderr);
        } else if (gaveUp_.isEmpty()) {
            // The settings dialog: the station waits for an operator.
            gaveUp_ = "it opened the settings dialog";
        }
        // After closing a modal window the tick ends; readiness is checked on the next tick, 100
        // ms later.
        modal->close();
        return;
    }
    const QString status = shell_.mainWin().findChild<QLabel*>("sbPanel1")->text();
    const bool ready = shell_.station().loggedIn() && status == "Status: Verbunden";
    const bool late = shell_.station().clock().SteadyMs() - startedMs_ >= limitMs_;
    // Readiness wins over giving up and over lateness; with the default 30000 ms limit and a start
    // at 5000 ms, lateness counts from 35000 ms.
    if (ready)
        finish(true, {});
    else if (!gaveUp_.isEmpty())
        finish(false, gaveUp_);
    else if (late)
        finish(false, QString("not ready within %1 s").arg(limitMs_ / 1000));
}

void Snapshot::finish(bool ready, const QString& reason) {
    poll_.stop();
    TMainWin& win = shell_.mainWin();
    const QString status = win.findChild<QLabel*>("sbPanel1")->text();
    const bool saved = win.grab().save(file_);
    std::printf("caption: %s\n", qPrintable(win.windowTitle()));
    std::printf("%s | %s\n", qPrintable(win.findChild<QLabel*>("sbPanel0")->text()),
                qPrintable(status));
    std::printf("logged in: %s, issue button: %s\n", shell_.station().loggedIn() ? "yes" : "no",
                win.findChild<QPushButton*>("bFreigabe")->isEnabled() ? "enabled" : "disabled");
    std::printf("device version: %s\n", shell_.station().deviceVersion().c_str());
    std::printf("screenshot: %s%s\n", qPrintable(file_), saved ? "" : " (could not be saved)");
    std::fflush(stdout);
    if (!ready) {
        std::fprintf(stderr, "mirandol: the station is not ready: %s (see %s)\n",
                     qPrintable(reason), shell_.station().log().File().c_str());
        std::fflush(stderr);
    }
    // 0 only when the station was ready and the PNG was written; either failure gives 1.
    status_ = ready && saved ? 0 : 1;
    win.closeWithoutQuestion();
}

}  // namespace mirandol
