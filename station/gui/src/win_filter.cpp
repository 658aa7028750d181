/*
 * Builds a filter dialog of four checkable group boxes, each holding the inputs of one criterion,
 * and converts between their state and lists::FilterDialogValues. The caller loads a state with
 * setValues before running the dialog and reads it back with values after it is accepted. Each
 * group's checked state becomes its by-flag, while the inputs' contents are copied whether or not
 * their group is checked.
 */
#include "win_filter.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "station_formats.h"
#include "widget_helpers.h"

namespace mirandol {

namespace {

// A checkable QGroupBox disables its children while unchecked, so a switched-off criterion's
// inputs are greyed out.
QGroupBox* criterion(const char* name, const char* caption, QWidget* parent) {
    auto* box = named<QGroupBox>(name, QString::fromUtf8(caption), parent);
    box->setCheckable(true);
    return box;
}

QDateEdit* datePicker(const char* name, QWidget* parent) {
    auto* picker = named<QDateEdit>(name, parent);
    // Date-only picker in the station's short date format, with a popup calendar.
    picker->setDisplayFormat(kShortDateFormat);
    picker->setCalendarPopup(true);
    return picker;
}

QDate qDate(const common::DateTime& t) {
    // Only the date part is used; hours, minutes and seconds of t are dropped.
    return QDate(t.year, t.month, t.day);
}

common::DateTime dayOf(const QDate& d) {
    // Midnight of the given day, so a "Bis" date read back is the start of that day, not its end.
    return {d.year(), d.month(), d.day(), 0, 0, 0};
}

}  // namespace

TWinFilter::TWinFilter(QWidget* parent) : QDialog(parent) {
    setObjectName("WinFilter");
    setWindowTitle("Filter");
    auto* layout = new QVBoxLayout(this);

    gbZeitraum_ = criterion("gbZeitraum", "Zeitraum", this);
    auto* period = new QFormLayout(gbZeitraum_);
    dtVon_ = datePicker("dtVon", gbZeitraum_);
    dtBis_ = datePicker("dtBis", gbZeitraum_);
    period->addRow("Von", dtVon_);
    period->addRow("Bis", dtBis_);

    gbSeriennummer_ = criterion("gbSeriennummer", "Karten Seriennummer", this);
    auto* serialRow = new QHBoxLayout(gbSeriennummer_);
    eSeriennummer_ = named<QLineEdit>("eSeriennummer", gbSeriennummer_);
    serialRow->addWidget(eSeriennummer_);
    // The format hint is only a label; the field accepts any text.
    serialRow->addWidget(new QLabel("(AI 0-12345-XXXXXXXX)", gbSeriennummer_));

    gbNachname_ = criterion("gbNachname", "Nachname", this);
    eNachname_ = named<QLineEdit>("eNachname", gbNachname_);
    (new QHBoxLayout(gbNachname_))->addWidget(eNachname_);
    gbVorname_ = criterion("gbVorname", "Vorname", this);
    eVorname_ = named<QLineEdit>("eVorname", gbVorname_);
    (new QHBoxLayout(gbVorname_))->addWidget(eVorname_);

    auto* buttons = new QDialogButtonBox(this);
    // The accept role makes a click emit accepted, which is wired to accept() below.
    auto* ok = buttons->addButton("Daten filtern", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    // Default button, so Enter in any field applies the filter.
    ok->setDefault(true);
    buttons->addButton("Abbrechen", QDialogButtonBox::RejectRole)->setObjectName("btnAbbrechen");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The casts give the initializer list the single type QWidget*, so group boxes and the button
    // box can be added in one loop, in screen order.
    for (QWidget* w : {static_cast<QWidget*>(gbZeitraum_), static_cast<QWidget*>(gbSeriennummer_),
                       static_cast<QWidget*>(gbNachname_), static_cast<QWidget*>(gbVorname_),
                       static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    // Size fixed from the finished layout, so this must follow the loop above.
    setFixedSize(sizeHint());
}

void TWinFilter::setValues(const lists::FilterDialogValues& v) {
    // Group checks and input contents are set independently, so a criterion that is off still
    // shows its last value.
    gbZeitraum_->setChecked(v.byDate);
    dtVon_->setDate(qDate(v.from));
    dtBis_->setDate(qDate(v.to));
    gbSeriennummer_->setChecked(v.bySerial);
    eSeriennummer_->setText(q(v.serial));
    gbNachname_->setChecked(v.bySurname);
    eNachname_->setText(q(v.surname));
    gbVorname_->setChecked(v.byFirstName);
    eVorname_->setText(q(v.firstName));
}

lists::FilterDialogValues TWinFilter::values() const {
    lists::FilterDialogValues v;
    v.byDate = gbZeitraum_->isChecked();
    // Both dates come back as midnight, through dayOf.
    v.from = dayOf(dtVon_->date());
    v.to = dayOf(dtBis_->date());
    v.bySerial = gbSeriennummer_->isChecked();
    v.serial = s(eSeriennummer_->text());
    v.bySurname = gbNachname_->isChecked();
    v.surname = s(eNachname_->text());
    v.byFirstName = gbVorname_->isChecked();
    v.firstName = s(eVorname_->text());
    return v;
}

}  // namespace mirandol
