// `mirandol --snapshot PNG`: the station started for a script. Nobody sits
// at it, so every message box is printed on standard error and closed at
// once. The run ends when the station is logged in and connected, when it
// cannot get there by itself (it opened the settings dialog), or after the
// time limit; the main window is then saved as PNG and what it shows is
// printed. A fatal start-up error ends the program before that.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace mirandol {

class StationShell;

class Snapshot : public QObject {
  public:
    Snapshot(StationShell& shell, QString file, int limitMs = 30000);

    // 0 when the station was ready, 1 when it was not.
    int exitStatus() const { return status_; }

  private:
    void poll();
    void finish(bool ready, const QString& reason);

    StationShell& shell_;
    QString file_;
    QTimer poll_;
    qint64 limitMs_;
    qint64 startedMs_;
    QString gaveUp_;
    int status_ = 1;
};

}  // namespace mirandol
