#pragma once

#include <QDialog>

#include "maintenance/card_info.h"

class QLineEdit;
class QPushButton;

namespace mirandol {

// The card information window "Karteninfo": seven read-only fields, one per
// line, and "Schliessen", which has the focus when the window opens. The
// fields keep their texts between searches; each search overwrites only
// the fields it fills. Escape closes the window.
class TWinReadInfo : public QDialog {
    Q_OBJECT
  public:
    explicit TWinReadInfo(QWidget* parent = nullptr);

    // The fields given replace their texts.
    void setFields(const maintenance::CardInfoFields& fields);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* field(const char* name);

    QLineEdit *eProd_, *eKartenID_, *eKartentyp_, *eValid_, *eStatus_, *ePreis_, *eName_;
    QPushButton* btnClose_;
};

}  // namespace mirandol
