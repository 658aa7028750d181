/*
 * Builds the station settings dialog from four group boxes stacked vertically and converts between
 * its widgets and SettingsDialogValues. setValues loads the fields and the printer list, and
 * values reads everything back as strings and flags. The device type combo carries each type's
 * code as item data; a change of type switches a stacked widget between a printer page and a
 * device page and enables only the inputs that type uses. Every show re-fixes the size, centers
 * the dialog and re-applies the enabled states for the loaded values.
 */
#include "win_standort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "widget_helpers.h"
#include "window_placement.h"

namespace mirandol {

namespace {

// Hidden input shows "*" for each character, whatever the style's choice.
constexpr char kStarEcho[] = "lineedit-password-character: 42";

// The device types in the order the dialog offers them.
const int kDeviceTypeOrder[] = {gtReadomatV2i, gtReadomatGate, gtInkoraLiteOpos, gtInkoraMax,
                                gtWindowsPrinter};

// Only the digits 0 to 9 get through (backspace and editing keys still act).
void digitsOnly(QLineEdit* edit) {
    // The pattern also matches an empty text, so the field may be left blank; pasted text
    // containing any non-digit is rejected.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
}


}  // namespace

TWinStandort::TWinStandort(QWidget* parent) : QDialog(parent) {
    setObjectName("WinStandort");
    setWindowTitle("Login");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    // Groups appear in this order on screen; the builders create the widgets that the connections
    // below use, so they must run first.
    layout->addWidget(buildServerGroup());
    layout->addWidget(buildProductionGroup());
    layout->addWidget(buildUpdateGroup());
    layout->addWidget(buildOtherGroup());

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto* cancel = buttons->addButton("&Abbrechen", QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnAbbrechen");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // currentIndexChanged also fires on changes made from code, so setValues choosing a type
    // switches the page at once.
    connect(cbDeviceTyp_, &QComboBox::currentIndexChanged, this, &TWinStandort::cbDeviceTypChange);
    // clicked fires only on user clicks, not on setChecked; showEvent therefore calls cbAuthClick
    // for values loaded by setValues.
    connect(cbAuth_, &QCheckBox::clicked, this, &TWinStandort::cbAuthClick);
    connect(btnPrint_, &QPushButton::clicked, this, &TWinStandort::testPrintRequested);
}

QWidget* TWinStandort::buildServerGroup() {
    auto* group = new QGroupBox("Anmeldung am Gästekartenserver Norvale Quillet", this);
    auto* form = new QFormLayout(group);
    eSOAPURL_ = named<QLineEdit>("eSOAPURL", group);
    eSOAPPort_ = named<QLineEdit>("eSOAPPort", group);
    eQLID_ = named<QLineEdit>("eQLID", group);
    ePINC_ = named<QLineEdit>("ePINC", group);
    ePINC_->setEchoMode(QLineEdit::Password);
    ePINC_->setStyleSheet(kStarEcho);
    // Port, member number and PIN accept digits only; the host name field takes any text.
    for (QLineEdit* e : {eSOAPPort_, eQLID_, ePINC_}) digitsOnly(e);
    // At most five characters, enough for any TCP port number.
    eSOAPPort_->setMaxLength(5);
    chbUseSSL_ = named<QCheckBox>("chbUseSSL", "SSL Verschlüsselung", group);
    form->addRow("Server Hostname oder IP", eSOAPURL_);
    form->addRow("Server Port", eSOAPPort_);
    form->addRow("Quillet Mitgliedsnummer", eQLID_);
    form->addRow("Quillet PIN", ePINC_);
    form->addRow(chbUseSSL_);
    return group;
}

QWidget* TWinStandort::buildProductionGroup() {
    auto* group = new QGroupBox("Ticketproduktion", this);
    auto* layout = new QVBoxLayout(group);
    auto* typeRow = new QFormLayout;
    cbDeviceTyp_ = named<QComboBox>("cbDeviceTyp", group);
    // Item text from DeviceTypeName, item data the numeric code; setValues' findData and values()
    // both rely on that data.
    for (int code : kDeviceTypeOrder) cbDeviceTyp_->addItem(DeviceTypeName(code), code);
    typeRow->addRow("Gerätetyp", cbDeviceTyp_);
    layout->addLayout(typeRow);

    // Two parameter pages without visible tabs.
    pcParams_ = named<QStackedWidget>("pcParams", group);

    // Both pages are added to pcParams_ further down, printer page first, so the printer page is
    // index 0 and the device page index 1.
    tsPrinter_ = named<QWidget>("tsPrinter", pcParams_);
    auto* printerForm = new QFormLayout(tsPrinter_);
    cbDrucker_ = named<QComboBox>("cbDrucker", tsPrinter_);
    printerForm->addRow("Drucker für die Ticketausgabe", cbDrucker_);
    auto* xy = new QHBoxLayout;
    eX_ = named<QLineEdit>("eX", tsPrinter_);
    eY_ = named<QLineEdit>("eY", tsPrinter_);
    xy->addWidget(new QLabel("X", tsPrinter_));
    xy->addWidget(eX_);
    xy->addWidget(new QLabel("Y", tsPrinter_));
    xy->addWidget(eY_);
    printerForm->addRow("Position des Tickets auf A4", xy);
    btnPrint_ = named<QPushButton>("btnPrint", "Testausdruck A4", tsPrinter_);
    printerForm->addRow(btnPrint_);

    tsDevice_ = named<QWidget>("tsDevice", pcParams_);
    auto* deviceLayout = new QHBoxLayout(tsDevice_);
    auto* portGroup = new QGroupBox("Schnittstelle", tsDevice_);
    auto* portForm = new QFormLayout(portGroup);
    labPort_ = named<QLabel>("labPort", "COM Port", portGroup);
    eCOM_ = named<QLineEdit>("eCOM", portGroup);
    portForm->addRow(labPort_, eCOM_);
    auto* printGroup = new QGroupBox("Druckparameter", tsDevice_);
    auto* printForm = new QFormLayout(printGroup);
    eEInt_ = named<QLineEdit>("eEInt", printGroup);
    ePInt_ = named<QLineEdit>("ePInt", printGroup);
    // Puts a "%" label after the field; the content itself stays free text.
    auto percent = [&](QLineEdit* e) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel("%", printGroup));
        return row;
    };
    printForm->addRow("Erase intensity", percent(eEInt_));
    printForm->addRow("Print intensity", percent(ePInt_));
    deviceLayout->addWidget(portGroup);
    deviceLayout->addWidget(printGroup);

    pcParams_->addWidget(tsPrinter_);
    pcParams_->addWidget(tsDevice_);
    layout->addWidget(pcParams_);
    return group;
}

QWidget* TWinStandort::buildUpdateGroup() {
    auto* group = new QGroupBox("Anmeldung am Norvale Updateserver", this);
    auto* form = new QFormLayout(group);
    eUpdateURL_ = named<QLineEdit>("eUpdateURL", group);
    cbAuth_ = named<QCheckBox>("cbAuth", "Anmeldung erforderlich", group);
    eAuthUser_ = named<QLineEdit>("eAuthUser", group);
    eAuthPass_ = named<QLineEdit>("eAuthPass", group);
    eAuthPass_->setEchoMode(QLineEdit::Password);
    eAuthPass_->setStyleSheet(kStarEcho);
    form->addRow("Host IP-Adresse/Name", eUpdateURL_);
    form->addRow(cbAuth_);
    form->addRow("Username", eAuthUser_);
    form->addRow("Passwort", eAuthPass_);
    return group;
}

QWidget* TWinStandort::buildOtherGroup() {
    auto* group = new QGroupBox("Sonstiges", this);
    auto* layout = new QVBoxLayout(group);
    chbFilterDate_ = named<QCheckBox>("chbFilterDate", "Beim Programmstart auf den aktuellen Tag filtern", group);
    layout->addWidget(chbFilterDate_);
    return group;
}

void TWinStandort::setValues(const SettingsDialogValues& v, const QStringList& printers) {
    eSOAPURL_->setText(q(v.soapUrl));
    eSOAPPort_->setText(q(v.soapPort));
    eQLID_->setText(q(v.qlid));
    ePINC_->setText(q(v.pin));
    chbUseSSL_->setChecked(v.useSsl);
    // A code not in kDeviceTypeOrder gives index -1, leaving no type selected, and values() then
    // reports -1.
    cbDeviceTyp_->setCurrentIndex(cbDeviceTyp_->findData(v.deviceType));
    QStringList sorted = printers;
    // A printer the system does not list (a PDF file, a queue that is gone)
    // stays chosen rather than being dropped on "OK".
    if (!v.printer.empty() && !sorted.contains(q(v.printer))) sorted << q(v.printer);
    // Case-insensitive sort; the stored printer, if added above, is sorted in with the rest.
    sorted.sort(Qt::CaseInsensitive);
    cbDrucker_->clear();
    cbDrucker_->addItems(sorted);
    // -1 when the name is not in the list, leaving no printer selected.
    cbDrucker_->setCurrentIndex(cbDrucker_->findText(q(v.printer)));
    eX_->setText(q(v.x));
    eY_->setText(q(v.y));
    eCOM_->setText(q(v.port));
    eEInt_->setText(q(v.eraseIntensity));
    ePInt_->setText(q(v.printIntensity));
    eUpdateURL_->setText(q(v.updateUrl));
    cbAuth_->setChecked(v.updateAuth);
    eAuthUser_->setText(q(v.authUser));
    eAuthPass_->setText(q(v.authPass));
    chbFilterDate_->setChecked(v.filterDate);
}

SettingsDialogValues TWinStandort::values() const {
    SettingsDialogValues v;
    v.soapUrl = s(eSOAPURL_->text());
    v.soapPort = s(eSOAPPort_->text());
    v.qlid = s(eQLID_->text());
    v.pin = s(ePINC_->text());
    v.useSsl = chbUseSSL_->isChecked();
    // -1 when no type is selected, otherwise the code stored as item data.
    v.deviceType = cbDeviceTyp_->currentIndex() < 0 ? -1 : cbDeviceTyp_->currentData().toInt();
    // The shown text, which is empty when no printer is selected.
    v.printer = s(cbDrucker_->currentText());
    v.x = s(eX_->text());
    v.y = s(eY_->text());
    v.port = s(eCOM_->text());
    v.eraseIntensity = s(eEInt_->text());
    v.printIntensity = s(ePInt_->text());
    v.updateUrl = s(eUpdateURL_->text());
    v.updateAuth = cbAuth_->isChecked();
    v.authUser = s(eAuthUser_->text());
    v.authPass = s(eAuthPass_->text());
    v.filterDate = chbFilterDate_->isChecked();
    return v;
}

void TWinStandort::cbDeviceTypChange() {
    // E.g. gtInkoraMax shows the device page, labels the port "USB Port" and enables both
    // intensities; gtReadomatV2i shows the device page with "COM Port" and both intensities
    // disabled.
    const int code = cbDeviceTyp_->currentIndex() < 0 ? -1 : cbDeviceTyp_->currentData().toInt();
    const bool windowsPrinter = code == gtWindowsPrinter;
    pcParams_->setCurrentWidget(windowsPrinter ? tsPrinter_ : tsDevice_);
    // The printer type also gets "USB Port", though its page hides the label.
    labPort_->setText(code == gtInkoraMax || windowsPrinter ? "USB Port" : "COM Port");
    const bool inkora = code == gtInkoraLiteOpos || code == gtInkoraMax;
    eEInt_->setEnabled(inkora);
    ePInt_->setEnabled(inkora);
    cbDrucker_->setEnabled(windowsPrinter);
    eX_->setEnabled(windowsPrinter);
    eY_->setEnabled(windowsPrinter);
    btnPrint_->setEnabled(windowsPrinter);
    eCOM_->setEnabled(!windowsPrinter);
}

void TWinStandort::cbAuthClick() {
    const bool on = cbAuth_->isChecked();
    for (QLineEdit* e : {eAuthUser_, eAuthPass_}) {
        e->setEnabled(on);
        QPalette p = e->palette();
        // Disabled fields take the dialog's button colour as background and enabled ones its base
        // colour, so the off state also shows as a colour.
        p.setColor(QPalette::Base,
                   on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        e->setPalette(p);
    }
}

void TWinStandort::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Re-fixed on every show from the current hint, which reflects the contents that setValues
    // loaded.
    setFixedSize(sizeHint());
    CenterOnScreen(*this);
    // Both are called directly because setChecked and setCurrentIndex from setValues may have run
    // before the dialog was shown.
    cbAuthClick();
    cbDeviceTypChange();
    eQLID_->setFocus();
}

}  // namespace mirandol
