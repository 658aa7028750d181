// The issue page's group "gbKartentypen": card type and person type
// pickers, price and season, the validity row with "Gültig ab" and
// "Depotkarte", the person-data fields built from their definitions, the
// status panel and "Karte &ausstellen". It shows what the station's logic
// tells it and reports the operator's changes as signals; the logic decides.
#pragma once

#include <QGroupBox>
#include <vector>

#include "issue/person_fields.h"
#include "issue/tariff.h"
#include "station/issue_page_view.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace mirandol {

class TIssueGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit TIssueGroup(QWidget* parent = nullptr);

    // The pop-up menu of the status panel, which the sales list shares.
    QMenu& copyMenu() { return *mCopyMenu_; }

    // pStatus: its own text and colour, and its two lines.
    void setStatusPanel(const QString& text, PanelColour colour);
    QString statusPanelText() const;
    void setStatusLines(const QString& line1, const QString& line2);

    void fillPickers(const issue::TariffLists& lists, int cardType, int personType);
    void selectTariff(int cardType, int personType);
    void showSeasonAndPrice(const QString& season, const QString& price);
    void setValidFrom(const QDate& date);
    void showValidFrom(const QDate& date, const QDate& latest, bool enabled);
    void showValidity(const QString& fromTime, const QString& caption, const QString& validTo,
                      bool greyed);
    void showDeposit(bool checked, bool enabled);

    // The person-data fields; `filter` decides what a typed key puts there.
    using KeyFilter = std::function<std::optional<char32_t>(std::size_t, char32_t)>;
    void createPersonFields(const std::vector<issue::TMasken>& fields, KeyFilter filter);
    QString personFieldValue(std::size_t index) const;
    QWidget* personField(std::size_t index) const;
    void setIssueEnabled(bool enabled);
    // "Karte &ausstellen" and every person-data field.
    void setInputEnabled(bool enabled);

  signals:
    void cardTypeChosen(int position);    // cbLiKa by the operator
    void personTypeChosen(int position);  // cbReka by the operator
    void validFromChosen(const QDate& date);
    void depositClicked(bool checked);
    void issueClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildPickers();
    void buildValidity();
    void buildStatus();
    void pStatusMouseDown(const QPoint& globalPos);
    bool filterKey(std::size_t index, QKeyEvent* key);

    QComboBox *cbLiKa_, *cbReka_;
    QLabel *lPreis_, *lSaison_;
    QDateEdit* dtFrom_;
    QLabel *pFromTime_, *labValidTo_, *pTo_;
    QCheckBox* chbDepot_;
    QFrame* pStatus_;
    QLabel *pStatusText_, *labStatus1_, *labStatus2_;
    QMenu* mCopyMenu_;
    QPushButton* bFreigabe_;
    std::vector<QWidget*> fields_;
    std::vector<issue::TMasken> definitions_;
    KeyFilter keyFilter_;
};

}  // namespace mirandol
