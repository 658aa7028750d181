// Acts on the next window that a test expects, from inside whatever event
// loop runs at that moment (a modal dialog or a card wait runs its own).
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace mirandol::testing {

class ModalAnswer : public QObject {
  public:
    // The first modal window that `match` accepts.
    ModalAnswer(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : ModalAnswer(
              [match = std::move(match)]() -> QWidget* {
                  QWidget* modal = QApplication::activeModalWidget();
                  return modal && match(modal) ? modal : nullptr;
              },
              std::move(act)) {}
    // The first window `find` answers (a card wait's window is not modal).
    ModalAnswer(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
        : find_(std::move(find)), act_(std::move(act)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* window = find_();
            if (!window) return;
            timer_.stop();
            seen = window->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                text = box->text();
                icon = box->icon();
            }
            act_(window);
            done = true;
        });
        timer_.start();
    }
    bool done = false;
    QString seen, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;  // of a message box

  private:
    QTimer timer_;
    std::function<QWidget*()> find_;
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
