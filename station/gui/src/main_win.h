#pragma once

#include <QMainWindow>
#include <optional>

#include "station/issue_page_view.h"

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace mirandol {

class SalesGrid;
class WhitelistGrid;
class TUpdateStatusLine;
class TIssueGroup;
class TSearchGroup;
class TWhitelistTariff;

// The station's main window: update status line, the page area (issue page
// and pre-production page, tabs hidden), the button area switched with the
// page, and the status bar with the device type and device state.
class TMainWin : public QMainWindow {
    Q_OBJECT
  public:
    explicit TMainWin(QWidget* parent = nullptr);

    // Status bar: panel 0 "Gerätetyp: <name>", panel 1 "Status: <text>".
    void showDeviceType(const QString& name);
    void showStatus(const QString& text);
    // Panel 1 with its whole text (the station's logic writes "Status: ...").
    void showStatusBarText(const QString& fullText);
    // Panel 2: the sales still waiting for their confirmation or their card.
    void showOpenSales(qint64 unconfirmed, qint64 unwritten);

    // The issue page's tariff and person-data group, the pre-production
    // page's tariff row.
    TIssueGroup& issueGroup() { return *issueGroup_; }
    TWhitelistTariff& whitelistTariff() { return *whitelistTariff_; }
    // The search group "Karte &suchen".
    TSearchGroup& searchGroup() { return *searchGroup_; }
    // While a card operation waits only the waiting window acts: the window's
    // contents and its menu are disabled.
    void setInteractionEnabled(bool enabled);

    // The issue button, "Vorproduktion" and "Karte lesen".
    void setIssueEnabled(bool enabled);
    void showProfileButtons(bool preProduction, bool readEnabled);

    // The pre-production card-feed list: texts with their card-feed codes.
    // Filling it does not count as the operator's choice.
    void setCardFeedList(const QStringList& texts, const QList<int>& codes, int selected,
                         std::optional<bool> autoSlotChecked, bool autoSlotEnabled);

    // pStatusWL, the pre-production page's result line, and the card feed
    // chosen there (-1: none).
    void setPreProductionStatus(const QString& text, PanelColour colour);
    QString preProductionStatus() const;
    int selectedCardFeed() const;

    // The status panel of the issue page: its own text and two lines.
    void setStatusPanelText(const QString& text);
    QString statusPanelText() const;
    void setStatusLines(const QString& line1, const QString& line2);

    // The "Gültig ab" date picker of the issue page.
    void setValidFrom(const QDate& date);

    // Switches page and button sheet together: 0 issue page, 1 pre-production.
    void showPage(int page);
    int currentPage() const;

    // A fatal start-up error or the update activation closes the window
    // without the closing question.
    void closeWithoutQuestion();

    // The sales list `sgData` and the pre-production list `sgWhitelist`.
    SalesGrid& salesGrid() { return *sgData_; }
    WhitelistGrid& whitelistGrid() { return *sgWhitelist_; }
    // The pop-up menu shared by the sales list and the status panel.
    QMenu& copyMenu();
    // `labUpdateStatus` and `ImageAnimate`.
    TUpdateStatusLine& updateStatusLine() { return *updateStatus_; }

  signals:
    void settingsRequested();             // "&Einstellungen"
    void infoRequested();                 // "Inf&o..."
    void closing();                       // the closing question was answered with yes
    void cardFeedChosen(int position);    // cbGetCard changed by the operator
    void autoSlotChangeClicked(bool on);  // chbAutoSlotChange clicked
    void reportRequested();               // "&Report"
    void pageRequested(int page);         // "Vorproduktion" (1), "Mirandol" (0)

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildMenu();
    QWidget* buildIssuePage();
    QWidget* buildWhitelistPage();
    QWidget* buildIssueButtons();
    QWidget* buildWhitelistButtons();

    TUpdateStatusLine* updateStatus_;
    QStackedWidget* pcMain_;
    QStackedWidget* pcButtons_;
    TIssueGroup* issueGroup_;
    TSearchGroup* searchGroup_;
    TWhitelistTariff* whitelistTariff_;
    QLabel *sbPanel0_, *sbPanel1_, *sbPanel2_;
    QComboBox* cbGetCard_;
    QLabel* pStatusWL_;
    QCheckBox* chbAutoSlotChange_;
    SalesGrid* sgData_;
    WhitelistGrid* sgWhitelist_;
    bool askBeforeClosing_ = true;
    bool interactionEnabled_ = true;
    bool placed_ = false;
};

}  // namespace mirandol
