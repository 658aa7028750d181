// Positions are pixels inside the group, as the station's forms have them:
// pickers and price at the top, the person-data fields at their own
// positions (top 72, labels 14 above), then validity, status and button.
#include "issue_group.h"

#include "panel_colour.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "station_formats.h"
#include "tariff_pickers.h"
#include "widget_helpers.h"

namespace mirandol {

namespace {

// The pickers' row; their captions sit 16 pixels above it, and the price and tariff panels are
// placed relative to it.
constexpr int kPickerTop = 32;
constexpr int kValidityTop = 112;
// Shared by the status panel and the issue button, both 60 pixels high.
constexpr int kStatusTop = 146;
constexpr int kRowHeight = 24;

// Places a label at (x, y) in parent coordinates and sizes it to its text; the parent owns it.
QLabel* caption(const QString& text, QWidget* parent, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// A sunken framed panel holding one line of text.
QLabel* framedText(const char* name, QWidget* parent, QRect geometry) {
    auto* l = named<QLabel>(name, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(geometry);
    return l;
}

}  // namespace

// The person-data fields are not built here; createPersonFields adds them later. The issue button
// starts disabled until setIssueEnabled or setInputEnabled turns it on.
TIssueGroup::TIssueGroup(QWidget* parent) : QGroupBox(parent) {
    setObjectName("gbKartentypen");
    setMinimumSize(820, 216);
    buildPickers();
    buildValidity();
    buildStatus();
    bFreigabe_ = named<QPushButton>("bFreigabe", "Karte &ausstellen", this);
    // x 640 puts the button right of the status panel, which ends at 8 + 620 = 628.
    bFreigabe_->setGeometry(640, kStatusTop, 170, 60);
    bFreigabe_->setEnabled(false);
    connect(bFreigabe_, &QPushButton::clicked, this, &TIssueGroup::issueClicked);
}

void TIssueGroup::buildPickers() {
    caption("Gültigkeitsdauer", this, 8, kPickerTop - 16);
    cbLiKa_ = named<QComboBox>("cbLiKa", this);
    cbLiKa_->setGeometry(8, kPickerTop, 200, kRowHeight);
    caption("Typ", this, 216, kPickerTop - 16);
    cbReka_ = named<QComboBox>("cbReka", this);
    cbReka_->setGeometry(216, kPickerTop, 160, kRowHeight);
    // activated is emitted only for the operator's choice, so fillPickers and selectTariff can set
    // the index without raising cardTypeChosen or personTypeChosen.
    connect(cbLiKa_, &QComboBox::activated, this, &TIssueGroup::cardTypeChosen);
    connect(cbReka_, &QComboBox::activated, this, &TIssueGroup::personTypeChosen);

    auto* price = named<QWidget>("pPreisAnzeige", this);
    // The panel is 4 pixels above the pickers and 8 taller, so its 26-pixel sunken frame at y 2
    // holds the 22-pixel price label at y 2 inside it.
    price->setGeometry(392, kPickerTop - 4, 190, kRowHeight + 8);
    caption("Preis", price, 0, 8);
    auto* pPreis = named<QFrame>("pPreis", price);
    pPreis->setFrameShape(QFrame::Panel);
    pPreis->setFrameShadow(QFrame::Sunken);
    pPreis->setGeometry(40, 2, 100, kRowHeight + 2);
    lPreis_ = named<QLabel>("lPreis", pPreis);
    lPreis_->setGeometry(2, 2, 96, kRowHeight - 2);
    lPreis_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The price is the tariff's; the edit field for another one stays hidden.
    named<QLineEdit>("ePreis", price)->hide();
    caption("EUR", price, 148, 8);

    auto* tariff = named<QWidget>("pTarif", this);
    tariff->setGeometry(592, kPickerTop - 16, 220, 40);
    caption("Tarif für Saison", tariff, 0, 0);
    lSaison_ = named<QLabel>("lSaison", tariff);
    lSaison_->setGeometry(0, 18, 220, 20);
}

void TIssueGroup::buildValidity() {
    auto* validity = named<QWidget>("pValidity", this);
    // The row's controls are positioned relative to this child widget, so moving the row needs
    // only this geometry.
    validity->setGeometry(8, kValidityTop, 800, kRowHeight + 4);
    caption("Gültig ab", validity, 0, 5);
    dtFrom_ = named<QDateEdit>("dtFrom", validity);
    dtFrom_->setDisplayFormat(kShortDateFormat);
    dtFrom_->setCalendarPopup(true);
    dtFrom_->setGeometry(64, 0, 110, kRowHeight);
    // dateChanged fires for every change, so setValidFrom and showValidFrom block signals while
    // they set the date.
    connect(dtFrom_, &QDateEdit::dateChanged, this, &TIssueGroup::validFromChosen);
    pFromTime_ = framedText("pFromTime", validity, {180, 0, 70, kRowHeight});
    labValidTo_ = named<QLabel>("labValidTo", "Gültig bis", validity);
    labValidTo_->setGeometry(264, 5, 100, 16);
    pTo_ = framedText("pTo", validity, {366, 0, 150, kRowHeight});
    chbDepot_ = named<QCheckBox>("chbDepot", "Depotkarte", validity);
    chbDepot_->setGeometry(530, 2, 120, 20);
    // clicked, unlike toggled, is not emitted by showDeposit's setChecked, so only the operator's
    // click reaches depositClicked.
    connect(chbDepot_, &QCheckBox::clicked, this, &TIssueGroup::depositClicked);
}

void TIssueGroup::buildStatus() {
    pStatus_ = named<QFrame>("pStatus", this);
    pStatus_->setFrameShape(QFrame::Panel);
    pStatus_->setFrameShadow(QFrame::Sunken);
    // Without auto fill the frame would not paint the background colour on its palette.
    pStatus_->setAutoFillBackground(true);
    pStatus_->setGeometry(8, kStatusTop, 620, 60);
    auto* layout = new QVBoxLayout(pStatus_);
    layout->setContentsMargins(2, 2, 2, 2);
    pStatusText_ = named<QLabel>("pStatusText", pStatus_);
    labStatus1_ = named<QLabel>("labStatus1", pStatus_);
    labStatus2_ = named<QLabel>("labStatus2", pStatus_);
    for (QLabel* l : {pStatusText_, labStatus1_, labStatus2_}) {
        l->setAlignment(Qt::AlignCenter);
        // Presses fall through the labels to pStatus_, so the event filter sees a right click
        // anywhere on the panel.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(l);
    }
    pStatus_->installEventFilter(this);
    // Made once and rebuilt on each use; copyMenu() lends it to the sales list.
    mCopyMenu_ = new QMenu(this);
    mCopyMenu_->setObjectName("mCopyMenu");
}

void TIssueGroup::setStatusPanel(const QString& text, PanelColour colour) {
    pStatusText_->setText(text);
    SetPanelColour(*pStatus_, colour);
}

QString TIssueGroup::statusPanelText() const {
    return pStatusText_->text();
}

void TIssueGroup::setStatusLines(const QString& line1, const QString& line2) {
    labStatus1_->setText(line1);
    labStatus2_->setText(line2);
}

void TIssueGroup::fillPickers(const issue::TariffLists& lists, int cardType, int personType) {
    FillTariffPickers(*cbLiKa_, *cbReka_, lists, cardType, personType);
}

void TIssueGroup::selectTariff(int cardType, int personType) {
    SelectTariffPickers(*cbLiKa_, *cbReka_, cardType, personType);
}

void TIssueGroup::showSeasonAndPrice(const QString& season, const QString& price) {
    lSaison_->setText(season);
    lPreis_->setText(price);
}

void TIssueGroup::setValidFrom(const QDate& date) {
    // Blocks dateChanged, so a date set by the logic does not return to it as validFromChosen.
    const QSignalBlocker block(dtFrom_);
    dtFrom_->setDate(date);
}

void TIssueGroup::showValidFrom(const QDate& date, const QDate& latest, bool enabled) {
    const QSignalBlocker block(dtFrom_);
    // The maximum is set before the date, so a date up to the new latest is accepted instead of
    // being clamped to the old maximum.
    dtFrom_->setMaximumDate(latest);
    dtFrom_->setDate(date);
    dtFrom_->setEnabled(enabled);
}

void TIssueGroup::showValidity(const QString& fromTime, const QString& caption,
                               const QString& validTo, bool greyed) {
    pFromTime_->setText(fromTime);
    labValidTo_->setText(caption);
    pTo_->setText(validTo);
    // Greying only changes the text colour of the two framed labels to the application's disabled
    // or active WindowText colour; the labels stay enabled.
    const QPalette::ColorGroup group = greyed ? QPalette::Disabled : QPalette::Active;
    for (QLabel* l : {pFromTime_, pTo_}) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, QApplication::palette().color(group, QPalette::WindowText));
        l->setPalette(palette);
    }
}

void TIssueGroup::showDeposit(bool checked, bool enabled) {
    chbDepot_->setChecked(checked);
    chbDepot_->setEnabled(enabled);
}

void TIssueGroup::setIssueEnabled(bool enabled) {
    bFreigabe_->setEnabled(enabled);
}

void TIssueGroup::setInputEnabled(bool enabled) {
    // Also every person-data field, but not the pickers, the date, or the deposit box.
    bFreigabe_->setEnabled(enabled);
    for (QWidget* f : fields_) f->setEnabled(enabled);
}

bool TIssueGroup::eventFilter(QObject* watched, QEvent* event) {
    // A right press on the status panel opens the copy menu and is consumed; other buttons pass
    // on.
    if (watched == pStatus_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            pStatusMouseDown(mouse->globalPosition().toPoint());
            return true;
        }
    }
    // A key press on a person-data field is decided by filterKey, and true swallows the key;
    // anything else goes to the base class.
    if (event->type() == QEvent::KeyPress)
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (watched == fields_[i]) return filterKey(i, static_cast<QKeyEvent*>(event));
    return QGroupBox::eventFilter(watched, event);
}

void TIssueGroup::pStatusMouseDown(const QPoint& globalPos) {
    const QString text = statusPanelText();
    // An empty panel opens no menu.
    if (text.isEmpty()) return;
    mCopyMenu_->clear();
    auto* copy = mCopyMenu_->addAction("Text kopieren");
    copy->setObjectName("mTextKopieren");
    connect(copy, &QAction::triggered, this,
            [text] { QApplication::clipboard()->setText(text + "\r\n"); });
    mCopyMenu_->popup(globalPos);
}

}  // namespace mirandol
