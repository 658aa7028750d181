// The tariff row of the pre-production page: card type and person type
// pickers (cbLiKaWL, cbReKaWL), which follow the issue page's rules, the
// season list cbSaisonWL, "Stückzahl" (eStueck) and "Vorproduzieren"
// (btnProd).
#pragma once

#include <QWidget>

#include "issue/tariff.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mirandol {

class TWhitelistTariff : public QWidget {
    Q_OBJECT
  public:
    explicit TWhitelistTariff(QWidget* parent = nullptr);

    void fillPickers(const issue::TariffLists& lists, int cardType, int personType);
    void selectTariff(int cardType, int personType);
    // The seasons, the first one selected; btnProd enabled or not.
    void showSeasons(const std::vector<issue::SeasonEntry>& seasons, bool productionEnabled);
    int selectedSeason() const;
    QString quantityText() const;
    // Input focus on "Stückzahl" with its text selected.
    void focusQuantity();

  signals:
    void cardTypeChosen(int position);
    void personTypeChosen(int position);
    void productionClicked();  // "Vorproduzieren"

  private:
    QComboBox *cbLiKaWL_, *cbReKaWL_, *cbSaisonWL_;
    QLineEdit* eStueck_;
    QPushButton* btnProd_;
};

}  // namespace mirandol
