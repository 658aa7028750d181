// Acts on the next modal window that a test expects, from inside whatever
// event loop runs at that moment (a modal dialog runs its own).
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace mirandol::testing {

class ModalAnswer : public QObject {
  public:
    ModalAnswer(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : match_(std::move(match)), act_(std::move(act)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !match_(modal)) return;
            timer_.stop();
            seen = modal->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
            act_(modal);
            done = true;
        });
        timer_.start();
    }
    bool done = false;
    QString seen, text;

  private:
    QTimer timer_;
    std::function<bool(QWidget*)> match_;
    std::function<void(QWidget*)> act_;
};

inline bool isMessageBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}
inline std::function<bool(QWidget*)> named(const char* objectName) {
    return [objectName](QWidget* w) { return w->objectName() == objectName; };
}
inline std::function<void(QWidget*)> click(QMessageBox::StandardButton button) {
    return [button](QWidget* w) { static_cast<QMessageBox*>(w)->button(button)->click(); };
}

}  // namespace mirandol::testing
