/*
 * Builds the card-information dialog: a form of read-only line edits made by field(), filled by
 * setFields from optional texts, and a close button that accepts the dialog. setFields writes only
 * the values that are present, so fields not given keep the text of an earlier call.
 */
#include "win_read_info.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "window_placement.h"

namespace mirandol {

namespace {

void take(QLineEdit* edit, const std::optional<std::string>& text) {
    // An absent optional leaves the edit as it was; a present but empty string clears it.
    if (text) edit->setText(QString::fromStdString(*text));
}

}  // namespace

TWinReadInfo::TWinReadInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("WinReadInfo");
    setWindowTitle("Karteninfo");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Rows appear in the order of the calls below, each with its caption at the left.
    const auto add = [&](const char* name, const char* caption) {
        QLineEdit* edit = field(name);
        form->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    eProd_ = add("eProd", "Produziert am");
    eKartenID_ = add("eKartenID", "Karten-ID");
    eKartentyp_ = add("eKartentyp", "Kartentyp");
    eValid_ = add("eValid", "Gültigkeit");
    eStatus_ = add("eStatus", "Status");
    ePreis_ = add("ePreis", "Preis");
    eName_ = add("eName", "Name");

    btnClose_ = new QPushButton("Schliessen", this);
    btnClose_->setObjectName("btnClose");
    btnClose_->setDefault(true);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btnClose_, 0, Qt::AlignRight);
    // Width fixed at 480 pixels, height taken from the layout.
    setFixedSize(480, sizeHint().height());
}

QLineEdit* TWinReadInfo::field(const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Read-only still lets the operator select and copy the text.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);  // "Schliessen" keeps the focus
    return edit;
}

void TWinReadInfo::setFields(const maintenance::CardInfoFields& f) {
    take(eProd_, f.eProd);
    take(eKartenID_, f.eKartenID);
    take(eKartentyp_, f.eKartentyp);
    take(eValid_, f.eValid);
    take(eStatus_, f.eStatus);
    take(ePreis_, f.ePreis);
    take(eName_, f.eName);
}

void TWinReadInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(*this);
    // Runs on every show after centering, so Enter or Space acts on the close button; the fields'
    // click-only focus keeps Tab away from them.
    btnClose_->setFocus();
}

}  // namespace mirandol
