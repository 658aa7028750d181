/*
 * Builds a fixed-size information dialog: an enlarged logo label, the maker, the program version,
 * a clickable web link and a version row that stays blank until the caller passes a text to
 * setDeviceVersion. The dialog is centered on the screen each time it is shown.
 */
#include "win_about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/station_settings.h"
#include "widget_helpers.h"
#include "window_placement.h"
#include "version_text.h"

namespace mirandol {

namespace {
constexpr const char* kMakerAddress = kMakerWebAddress;
constexpr char kVersionCaption[] = "Version:";
}

TWinAbout::TWinAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("WinAbout");
    setWindowTitle("Info");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);

    auto* logo = named<QLabel>("imgLogo", "NORVALE", this);
    QFont logoFont = logo->font();
    // Logo text at twice the default point size, in bold.
    logoFont.setPointSize(logoFont.pointSize() * 2);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    logo->setStyleSheet("color: white; background: #1f4e79; padding: 8px;");
    logo->setAlignment(Qt::AlignCenter);

    auto* maker = new QLabel("Norvale", this);
    auto* product = named<QLabel>("labProduct", "Verkaufsstelle Mirandol Version " + ProgramVersionText(), this);
    auto* link = named<QLabel>("Label4", QStringLiteral("<a href=\"%1\">%1</a>").arg(kMakerAddress), this);
    link->setOpenExternalLinks(true);  // opens with the system's default program

    auto* versionRow = new QHBoxLayout;
    labVersion_ = named<QLabel>("labVersion", this);
    // The label reserves the caption's width even while empty, so the field keeps its place
    // whether or not setDeviceVersion has filled the caption.
    labVersion_->setMinimumWidth(labVersion_->fontMetrics().horizontalAdvance(kVersionCaption));
    versionRow->addWidget(labVersion_);
    eVersion_ = named<QLineEdit>("eVersion", this);
    eVersion_->setReadOnly(true);
    eVersion_->setFrame(false);
    versionRow->addWidget(eVersion_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    layout->addWidget(logo);
    layout->addWidget(maker);
    layout->addWidget(product);
    layout->addWidget(link);
    layout->addLayout(versionRow);
    layout->addWidget(buttons);
    // Frozen at the layout's hint, so this must stay after every widget has been added.
    setFixedSize(sizeHint());
}

void TWinAbout::setDeviceVersion(const QString& text) {
    // An empty text blanks both caption and field; e.g. "2.3" shows "Version:" and "2.3", while ""
    // shows nothing.
    labVersion_->setText(text.isEmpty() ? QString() : QString::fromLatin1(kVersionCaption));
    eVersion_->setText(text);
}

void TWinAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centering follows the base class's show handling, on every show.
    CenterOnScreen(*this);
}

}  // namespace mirandol
