#include <QApplication>

#include "main_win.h"
#include "win_start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mirandol::TWinStart splash;
    splash.show();
    splash.repaint();
    QApplication::setApplicationName("Norvale Mirandol");

    mirandol::TMainWin mainWin;
    splash.hide();
    mainWin.show();
    return QApplication::exec();
}
