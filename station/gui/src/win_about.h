#pragma once

#include <QDialog>

class QLineEdit;

namespace mirandol {

// Information window: maker, program version and the device's version text.
class TWinAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TWinAbout(QWidget* parent = nullptr);
    void setDeviceVersion(const QString& text);

  private:
    QLineEdit* eVersion_;
};

}  // namespace mirandol
