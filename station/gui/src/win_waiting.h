#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mirandol {

// The window the operator watches while a card operation waits: a message
// line and "abbrechen", which closes it. Closing it enables the main window
// again (the owner connects `closed`).
class TWinWaiting : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kDefaultMessage = "Karte bitte zum Lesegerät halten";

    explicit TWinWaiting(QWidget* parent = nullptr);

    // An empty text shows the default message again.
    void setMessage(const QString& text);
    // Remembers `text` as the default message and shows it; resets the
    // progress bar, which kind 0 with steps -1 hides.
    void setPhase(int kind, int steps, const QString& text);

    bool aborted() const { return aborted_; }
    const QString& defaultMessage() const { return defaultMessage_; }

  signals:
    void closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* labKarteBitte_;
    QPushButton* btnAbort_;
    QProgressBar* pgStatus_;
    QString defaultMessage_{kDefaultMessage};
    bool aborted_ = false;
};

}  // namespace mirandol
