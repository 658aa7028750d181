// Driving modal dialogs from a test: the test queues what to do once a
// dialog is up, then calls the code that runs the dialog's event loop.
// Header only; the test links Qt Widgets itself.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

// The visible top-level window of type T with that object name, or null.
template <typename T>
T* TopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* t = dynamic_cast<T*>(w);
        if (t && w->isVisible() && w->objectName() == QLatin1String(objectName)) return t;
    }
    return nullptr;
}

// Runs `act` from the event loop as soon as `ready` answers true. When it
// never does (a few thousand turns of the loop), the active modal window is
// closed so that the test fails instead of hanging.
inline void WhenReady(std::function<bool()> ready, std::function<void()> act, int maxTurns = 3000) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        const bool go = ready();
        if (!go && ++*turns <= maxTurns) return;
        timer->stop();
        timer->deleteLater();
        if (go)
            act();
        else if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
}

inline void WhenVisible(QWidget* widget, std::function<void()> act) {
    WhenReady([widget] { return widget->isVisible(); }, std::move(act));
}

// Chooses `path` in an open (Qt-drawn) file dialog and accepts it. The name
// is typed into the name field as an operator would: selectFile leaves that
// field alone once it has the focus, which the shown dialog may have.
inline bool ChooseFile(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) return false;
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // runs the file dialog's own accept
    return true;
}

}  // namespace testsupport
