/*
 * Builds one horizontal row of labelled pickers, a quantity field and a production button, and
 * re-emits the user's picker choices and button click as the widget's own signals. The owner fills
 * the card and person type pickers through the shared tariff-picker helpers, fills the seasons
 * with showSeasons, and reads back the season index and the quantity text. The production button
 * starts disabled and only showSeasons switches it.
 */
#include "whitelist_tariff.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tariff_pickers.h"
#include "widget_helpers.h"

namespace mirandol {

TWhitelistTariff::TWhitelistTariff(QWidget* parent) : QWidget(parent) {
    setObjectName("pTariffWL");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Each combo gets its caption label just before it, so the row reads left to right in the
    // order of the calls below.
    auto combo = [&](const char* name, const char* label) {
        row->addWidget(new QLabel(label, this));
        auto* c = named<QComboBox>(name, this);
        row->addWidget(c);
        return c;
    };
    cbLiKaWL_ = combo("cbLiKaWL", "Gültigkeitsdauer");
    cbReKaWL_ = combo("cbReKaWL", "Typ");
    cbSaisonWL_ = combo("cbSaisonWL", "Saisonzeitraum");
    row->addWidget(new QLabel("Stückzahl", this));
    // Starts as "1"; quantityText hands back the raw text without parsing it.
    eStueck_ = named<QLineEdit>("eStueck", "1", this);
    eStueck_->setMaximumWidth(60);
    row->addWidget(eStueck_);
    btnProd_ = named<QPushButton>("btnProd", "Vorproduzieren", this);
    btnProd_->setEnabled(false);
    row->addWidget(btnProd_);
    row->addStretch(1);
    // QComboBox::activated fires only on a user's choice, so filling or selecting pickers from
    // code emits none of these signals.
    connect(cbLiKaWL_, &QComboBox::activated, this, &TWhitelistTariff::cardTypeChosen);
    connect(cbReKaWL_, &QComboBox::activated, this, &TWhitelistTariff::personTypeChosen);
    connect(btnProd_, &QPushButton::clicked, this, &TWhitelistTariff::productionClicked);
}

int TWhitelistTariff::selectedSeason() const {
    // The combo position, not the lfdn stored as item data; -1 after an empty season list.
    return cbSaisonWL_->currentIndex();
}

QString TWhitelistTariff::quantityText() const {
    return eStueck_->text();
}

void TWhitelistTariff::focusQuantity() {
    eStueck_->setFocus();
    eStueck_->selectAll();
}

void TWhitelistTariff::fillPickers(const issue::TariffLists& lists, int cardType, int personType) {
    FillTariffPickers(*cbLiKaWL_, *cbReKaWL_, lists, cardType, personType);
}

void TWhitelistTariff::selectTariff(int cardType, int personType) {
    SelectTariffPickers(*cbLiKaWL_, *cbReKaWL_, cardType, personType);
}

void TWhitelistTariff::showSeasons(const std::vector<issue::SeasonEntry>& seasons,
                                   bool productionEnabled) {
    // The combo's signals stay blocked for the whole refill; after clear() the index is -1 and
    // stays so when the list is empty.
    const QSignalBlocker block(cbSaisonWL_);
    cbSaisonWL_->clear();
    for (const auto& s : seasons) cbSaisonWL_->addItem(q(s.text), s.lfdn);
    if (!seasons.empty()) cbSaisonWL_->setCurrentIndex(0);
    btnProd_->setEnabled(productionEnabled);
}

}  // namespace mirandol
