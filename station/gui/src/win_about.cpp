#include "win_about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/station_settings.h"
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

    auto* logo = new QLabel("NORVALE", this);
    logo->setObjectName("imgLogo");
    QFont logoFont = logo->font();
    logoFont.setPointSize(logoFont.pointSize() * 2);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    logo->setStyleSheet("color: white; background: #1f4e79; padding: 8px;");
    logo->setAlignment(Qt::AlignCenter);

    auto* maker = new QLabel("Norvale", this);
    auto* product = new QLabel("Verkaufsstelle Mirandol Version " + ProgramVersionText(), this);
    product->setObjectName("labProduct");
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kMakerAddress), this);
    link->setObjectName("Label4");
    link->setOpenExternalLinks(true);  // opens with the system's default program

    auto* versionRow = new QHBoxLayout;
    labVersion_ = new QLabel(this);
    labVersion_->setObjectName("labVersion");
    labVersion_->setMinimumWidth(labVersion_->fontMetrics().horizontalAdvance(kVersionCaption));
    versionRow->addWidget(labVersion_);
    eVersion_ = new QLineEdit(this);
    eVersion_->setObjectName("eVersion");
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
    setFixedSize(sizeHint());
}

void TWinAbout::setDeviceVersion(const QString& text) {
    labVersion_->setText(text.isEmpty() ? QString() : QString::fromLatin1(kVersionCaption));
    eVersion_->setText(text);
}

void TWinAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(*this);
}

}  // namespace mirandol
