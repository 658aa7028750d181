/*
 * Keeps the search box and its button in step: an event filter on the box makes the button default
 * on focus-in and not on focus-out, and the box's returnPressed clicks the button only while it is
 * default, so Enter searches only from the box.
 */
#include "search_group.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace mirandol {

TSearchGroup::TSearchGroup(QWidget* parent) : QGroupBox("Karte &suchen", parent) {
    setObjectName("gbKarteSuchen");
    auto* layout = new QHBoxLayout(this);
    eBarcode_ = new QLineEdit(this);
    eBarcode_->setObjectName("eBarcode");
    btnSearch_ = new QPushButton("Suchen", this);
    btnSearch_->setObjectName("btnSearch");
    // Without autoDefault the button does not become default when it takes focus itself; only the
    // filter decides.
    btnSearch_->setAutoDefault(false);
    layout->addWidget(eBarcode_, 1);
    layout->addWidget(btnSearch_);
    eBarcode_->installEventFilter(this);
    connect(btnSearch_, &QPushButton::clicked, this,
            [this] { emit searchRequested(eBarcode_->text()); });
    connect(eBarcode_, &QLineEdit::returnPressed, btnSearch_, [this] {
        if (btnSearch_->isDefault()) btnSearch_->click();
    });
}

QString TSearchGroup::searchText() const {
    return eBarcode_->text();
}

void TSearchGroup::clearSearchText() {
    eBarcode_->clear();
}

void TSearchGroup::selectSearchText() {
    eBarcode_->setFocus();
    eBarcode_->selectAll();
}

// eBarcodeEnter and eBarcodeExit.
bool TSearchGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eBarcode_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        btnSearch_->setDefault(event->type() == QEvent::FocusIn);
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace mirandol
