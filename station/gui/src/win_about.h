#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace mirandol {

// Information window: maker, program version and the device's version text.
class TWinAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TWinAbout(QWidget* parent = nullptr);
    // The "Version:" line; label and field stay empty without a text.
    void setDeviceVersion(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* labVersion_;
    QLineEdit* eVersion_;
};

}  // namespace mirandol
