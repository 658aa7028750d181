#pragma once

#include <QDialog>

#include "lists/sales_filter_state.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace mirandol {

// Filter dialog (caption "Filter"): the production period, the card's
// serial number, surname and first name, each switched on by its group.
// "Daten filtern" takes the values, "Abbrechen" and Escape cancel.
class TWinFilter : public QDialog {
    Q_OBJECT
  public:
    explicit TWinFilter(QWidget* parent = nullptr);

    void setValues(const lists::FilterDialogValues& values);
    lists::FilterDialogValues values() const;

  private:
    QGroupBox *gbZeitraum_, *gbSeriennummer_, *gbNachname_, *gbVorname_;
    QDateEdit *dtVon_, *dtBis_;
    QLineEdit *eSeriennummer_, *eNachname_, *eVorname_;
};

}  // namespace mirandol
