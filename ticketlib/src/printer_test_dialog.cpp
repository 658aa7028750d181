/*
 * Builds the test dialog: a column of command buttons and a column of values read back from the
 * printer. Each button wraps one driver or communication library call in a std::function. On a
 * click, run invokes it, treats a negative return as failure and shows the library's error text.
 * The constructor builds both columns and then calls readBack once, so the shown values are not
 * refreshed after later commands.
 */
#include "printer_test_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <zorlink32.h>

#include "vendrix/printer_driver.h"

namespace vendrix {

namespace {
const char* const kLayerNames[5] = {"gelb", "magenta", "cyan", "schwarz", "transparent"};
// Capacity handed to ReadHeadResistances; the buffer in readBack is sized to match.
constexpr int32_t kMaxResistances = 512;
constexpr int32_t kDefaultSteps = 10;
}  // namespace

PrinterTestDialog::PrinterTestDialog(CPrinterDriver& device, QWidget* parent)
    : QDialog(parent), device_(device) {
    setObjectName("PrinterTestDialog");
    setWindowTitle("Setup und Test");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildCommands());
    layout->addWidget(buildReadBack());
    // readBack must follow buildReadBack, which creates every label it writes.
    readBack();
}

void PrinterTestDialog::addCommand(QWidget* box, const char* text, const char* name,
                                   std::function<int32_t()> command) {
    auto* button = new QPushButton(text, box);
    button->setObjectName(name);
    box->layout()->addWidget(button);
    // The command is moved into the lambda, so each button owns its call. With this as the
    // connection context, the connection ends with the dialog.
    connect(button, &QPushButton::clicked, this, [this, command = std::move(command)] { run(command); });
}

QWidget* PrinterTestDialog::buildCommands() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    // The lambdas capture the driver by reference, so it must outlive the dialog, as the device_
    // member already requires.
    CPrinterDriver& d = device_;
    // The argument picks the feed: 1 takes the card from the tray, 0 from the front, as the button
    // texts give.
    addCommand(box, "Karte aus Magazin einziehen", "feedFromTray", [&d] { return d.GetTicket(1); });
    addCommand(box, "Karte vorne einziehen", "feedFromFront", [&d] { return d.GetTicket(0); });
    addCommand(box, "Karte auswerfen", "eject", [&d] { return d.ExitTicket(); });
    addCommand(box, "Thermokopf anheben", "liftHead", [&d] { return d.LiftHead(); });
    addCommand(box, "Thermokopf absenken", "dropHead", [&d] { return d.DropHead(); });
    addCommand(box, "Rapport ausführen", "rapport",
               [&d] { return ZR_Rapport(d.GetCommHandle()); });

    auto* stepping = new QWidget(box);
    auto* row = new QHBoxLayout(stepping);
    row->setContentsMargins(0, 0, 0, 0);
    steps_ = new QSpinBox(stepping);
    steps_->setObjectName("steps");
    steps_->setRange(1, 9999);
    steps_->setValue(kDefaultSteps);
    // The lambda reads steps_ at click time, so the current spin box value is used. The second
    // argument is 1 for back and 0 for forward, as the labels give.
    addCommand(stepping, "<< Schritte", "stepsBack",
               [this] { return device_.MoveTicket(steps_->value(), 1); });
    // The spin box sits between the two step buttons, which addCommand appends to the same row
    // through stepping's layout.
    row->addWidget(steps_);
    addCommand(stepping, "Schritte >>", "stepsForward",
               [this] { return device_.MoveTicket(steps_->value(), 0); });
    column->addWidget(stepping);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
    buttons->button(QDialogButtonBox::Close)->setObjectName("close");
    // The Close button has the reject role, so it closes the dialog through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addStretch();
    column->addWidget(buttons);
    return box;
}

QWidget* PrinterTestDialog::buildReadBack() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    auto values = [&](const char* title, const char* name, std::array<QLabel*, 5>& labels) {
        auto* group = new QGroupBox(title, box);
        auto* form = new QFormLayout(group);
        for (int i = 0; i < 5; ++i) {
            auto* label = new QLabel(group);
            label->setObjectName(QString("%1%2").arg(name).arg(i));
            form->addRow(kLayerNames[i], label);
            labels[static_cast<std::size_t>(i)] = label;
        }
        column->addWidget(group);
    };
    values("Kontrasteinstellungen", "contrastValue", contrast_);
    values("Intensitäten", "intensityValue", intensity_);

    auto* head = new QGroupBox("Brennelemente Widerstandswerte", box);
    auto* form = new QFormLayout(head);
    resistances_ = new QLabel(head);
    resistances_->setObjectName("resistances");
    resistances_->setWordWrap(true);
    form->addRow(resistances_);
    headResistance_ = new QLabel(head);
    headResistance_->setObjectName("headResistance");
    form->addRow("Kopfwiderstand:", headResistance_);
    column->addWidget(head);
    return box;
}

void PrinterTestDialog::run(const std::function<int32_t()>& command) {
    // Zero and positive returns count as success and show nothing.
    if (command() >= 0) return;
    QMessageBox::warning(this, windowTitle(),
                         QString::fromLatin1(ZR_GetErrorText(device_.GetCommHandle())));
}

void PrinterTestDialog::readBack() {
    auto show = [](std::array<QLabel*, 5>& labels, const int32_t* values) {
        for (std::size_t i = 0; i < 5; ++i) labels[i]->setNum(values[i]);
    };
    // The first element is set to 1 before each read and set again before the second, because the
    // same array goes to both reads. A group's labels change only when its read returns 0.
    int32_t values[5] = {1, 0, 0, 0, 0};
    if (device_.ReadContrast(values) == 0) show(contrast_, values);
    values[0] = 1;
    if (device_.ReadIntensity(values) == 0) show(intensity_, values);

    std::vector<int32_t> resistances(kMaxResistances);
    // n is the count the driver returns. Zero or a negative count leaves the label empty;
    // otherwise the first n entries are joined with single spaces.
    const int32_t n = device_.ReadHeadResistances(resistances.data(), kMaxResistances);
    QStringList list;
    for (int32_t i = 0; i < n; ++i) list << QString::number(resistances[static_cast<std::size_t>(i)]);
    resistances_->setText(list.join(' '));
    const int32_t head = device_.ReadHeadResistance();
    // A negative head resistance leaves the label as it was.
    if (head >= 0) headResistance_->setText(QString("%1 Ohm").arg(head));
}

}  // namespace vendrix
