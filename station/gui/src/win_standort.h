#pragma once

#include <QDialog>

#include "settings/settings_dialog_values.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace mirandol {

// Settings dialog (caption "Login"): server login, ticket production device,
// update server and start-up filter.
class TWinStandort : public QDialog {
    Q_OBJECT
  public:
    explicit TWinStandort(QWidget* parent = nullptr);

    // Fills the fields; `printers` is the system's printer list.
    void setValues(const SettingsDialogValues& values, const QStringList& printers);
    SettingsDialogValues values() const;

  signals:
    // "Testausdruck A4" was pressed.
    void testPrintRequested();

  public slots:
    void cbDeviceTypChange();
    void cbAuthClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildServerGroup();
    QWidget* buildProductionGroup();
    QWidget* buildUpdateGroup();
    QWidget* buildOtherGroup();

    QLineEdit *eSOAPURL_, *eSOAPPort_, *eQLID_, *ePINC_;
    QCheckBox* chbUseSSL_;
    QComboBox* cbDeviceTyp_;
    QStackedWidget* pcParams_;
    QWidget *tsPrinter_, *tsDevice_;
    QComboBox* cbDrucker_;
    QLineEdit *eX_, *eY_;
    QPushButton* btnPrint_;
    QLabel* labPort_;
    QLineEdit *eCOM_, *eEInt_, *ePInt_;
    QLineEdit* eUpdateURL_;
    QCheckBox* cbAuth_;
    QLineEdit *eAuthUser_, *eAuthPass_;
    QCheckBox* chbFilterDate_;
};

}  // namespace mirandol
