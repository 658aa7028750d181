#pragma once

#include <QWidget>

namespace mirandol {

// Splash window shown while the station loads.
class TWinStart : public QWidget {
    Q_OBJECT
  public:
    explicit TWinStart(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace mirandol
