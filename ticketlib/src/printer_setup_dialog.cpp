/*
 * Builds the printer settings dialog: five intensity and five contrast sliders, one per layer,
 * four strobe sliders, version and memory labels that can only be read, and a test area. The
 * constructor fills every slider from the PRINTER_SETUP it gets and keeps a copy in initial_.
 * setup() later copies that record and overwrites only the slider fields. Printing a test card,
 * loading firmware and the test dialog all use the same CPrinterDriver reference. During a
 * firmware download, a static progress callback reaches the progress bar through a file-scope
 * pointer, and an application-wide event filter blocks input until the download returns.
 */
#include "printer_setup_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <zorlink32.h>

#include "firmware_file.h"
#include "printer_test_dialog.h"
#include "vendrix/printer_driver.h"

namespace vendrix {

namespace {

// Row labels in layer order. Index i labels slider i, which reads from and writes back to slot i
// of the intensity and contrast arrays.
const char* const kLayerNames[5] = {"gelb", "magenta", "cyan", "schwarz", "transparent"};
// Every slider runs from 0 to this value.
constexpr int kSliderMax = 20;

// While firmware goes out the dialog stays painted but takes no input; a
// click of the left button only beeps.
class BusyInput : public QObject {
  public:
    // Installed on qApp, the filter sees events for every object in the application for as long as
    // this object lives. The destructor removes it, so the object's scope bounds the blocked
    // period.
    BusyInput() { qApp->installEventFilter(this); }
    ~BusyInput() override { qApp->removeEventFilter(this); }
    BusyInput(const BusyInput&) = delete;
    BusyInput& operator=(const BusyInput&) = delete;

  protected:
    // Returning true swallows the event. A left press first beeps, and other presses are swallowed
    // silently. The listed input events and Close are also dropped, so the window cannot be
    // closed. Paint, timer and all other events pass on, which lets the dialog repaint while the
    // progress callback runs processEvents.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    QApplication::beep();
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::Close:
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

// The dialog whose firmware load reports progress (one at a time).
QProgressBar* g_firmwareProgress = nullptr;

// Maps the setup's memory field to its label text. 1 and 0 get the two texts, and any other value
// gets an empty label.
QString MemoryText(int32_t memory) {
    if (memory == 1) return "<< EXTENTED MEMORY >>";
    if (memory == 0) return "<< STANDARD MEMORY >>";
    return QString();
}

// The system's message texts use CR LF between lines.
QString Lines(const std::string& text) {
    // fromLatin1 on a C string stops at the first NUL byte. Every CR LF pair becomes a single
    // newline.
    return QString::fromLatin1(text.c_str()).replace("\r\n", "\n");
}

}  // namespace

// The build calls read setup or initial_. buildTestGroup also creates status_ and progress_, which
// printTestCard and loadFirmware use later. All widgets are children of the dialog, so Qt deletes
// them with it.
PrinterSetupDialog::PrinterSetupDialog(CPrinterDriver& device, const PRINTER_SETUP& setup,
                                       QWidget* parent)
    : QDialog(parent), device_(device), initial_(setup) {
    setObjectName("PrinterSetupDialog");
    setWindowTitle("Drucker - Einstellungen");
    auto* layout = new QVBoxLayout(this);
    auto* layers = new QHBoxLayout;
    layers->addWidget(buildLayerGroup("Intensität", "intensity", setup.intensity, intensity_));
    layers->addWidget(buildLayerGroup("Kontrast", "contrast", setup.contrast, contrast_));
    layout->addLayout(layers);
    layout->addWidget(buildStrobeGroup());
    layout->addWidget(buildPrinterGroup());
    layout->addWidget(buildTestGroup());

    auto* buttons = new QDialogButtonBox(this);
    // OK only closes the dialog with Accepted. Nothing is sent to the printer here; the caller
    // reads the values through setup().
    auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("ok");
    ok->setDefault(true);
    buttons->addButton("&Abbrechen", QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The range is set before the value, so the value is clamped to 0..kSliderMax rather than to
// QSlider's default range. For example, a stored 25 shows as 20.
QSlider* PrinterSetupDialog::makeSlider(const char* name, int32_t value) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(name);
    slider->setRange(0, kSliderMax);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    return slider;
}

QWidget* PrinterSetupDialog::buildLayerGroup(const char* title, const char* name,
                                             const int32_t* values,
                                             std::array<QSlider*, 5>& sliders) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    for (int i = 0; i < 5; ++i) {
        sliders[static_cast<std::size_t>(i)] =
            makeSlider(qPrintable(QString("%1%2").arg(name).arg(i)), values[i]);
        form->addRow(kLayerNames[i], sliders[static_cast<std::size_t>(i)]);
    }
    return group;
}

QWidget* PrinterSetupDialog::buildStrobeGroup() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Each strobe group gets a print row and an erase row. Adding the sliders to the group's form
    // layout reparents them into the group box.
    auto group = [&](const char* title, QSlider* print, QSlider* erase) {
        auto* g = new QGroupBox(title, box);
        auto* form = new QFormLayout(g);
        form->addRow("Drucken", print);
        form->addRow("Löschen", erase);
        row->addWidget(g);
    };
    // These sliders are kept in members because setup() reads them back.
    monoPrint_ = makeSlider("monoPrint", initial_.monoPrint);
    monoErase_ = makeSlider("monoErase", initial_.monoErase);
    metamorphosePrint_ = makeSlider("metamorphosePrint", initial_.metamorphosePrint);
    metamorphoseErase_ = makeSlider("metamorphoseErase", initial_.metamorphoseErase);
    group("Monochrom", monoPrint_, monoErase_);
    group("Metamorphose", metamorphosePrint_, metamorphoseErase_);
    return box;
}

QWidget* PrinterSetupDialog::buildPrinterGroup() {
    auto* group = new QGroupBox("Drucker", this);
    auto* form = new QFormLayout(group);
    auto text = [&](const char* name, const QString& value) {
        auto* label = new QLabel(value, group);
        label->setObjectName(name);
        return label;
    };
    // The version fields are read up to their first NUL. These labels are display only and are not
    // read back by setup().
    form->addRow("Applikation:", text("application", QString::fromLatin1(initial_.application)));
    form->addRow("Kernel:", text("kernel", QString::fromLatin1(initial_.kernel)));
    form->addRow("LCA:", text("lca", QString::fromLatin1(initial_.lca)));
    form->addRow("Speicher:", text("memory", MemoryText(initial_.memory)));
    return group;
}

QWidget* PrinterSetupDialog::buildTestGroup() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* card = new QGroupBox("Testkarte", box);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->addWidget(new QLabel("Variante:", card));
    variant_ = new QSpinBox(card);
    variant_->setObjectName("testVariant");
    // The variant, 1 to 3, goes unchanged as the first argument of PrintTestCard.
    variant_->setRange(1, 3);
    cardRow->addWidget(variant_);
    auto* print = new QPushButton("&Drucken", card);
    print->setObjectName("printTestCard");
    cardRow->addWidget(print);
    grid->addWidget(card, 0, 0, 1, 2);

    auto* boot = new QPushButton("Programm &Booten", box);
    boot->setObjectName("bootProgram");
    auto* test = new QPushButton("Status und Test", box);
    test->setObjectName("statusAndTest");
    grid->addWidget(boot, 1, 0);
    grid->addWidget(test, 1, 1);
    // The range 0 to 100 lets the callback's percent argument be set on the bar as it is.
    progress_ = new QProgressBar(box);
    progress_->setObjectName("bootProgress");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    grid->addWidget(progress_, 2, 0, 1, 2);
    status_ = new QLabel(box);
    status_->setObjectName("status");
    grid->addWidget(status_, 3, 0, 1, 2);

    connect(print, &QPushButton::clicked, this, [this] { printTestCard(); });
    connect(boot, &QPushButton::clicked, this, [this] { bootProgram(); });
    // The test dialog runs modally on the stack, with this dialog as parent and sharing device_.
    // It is destroyed when exec returns.
    connect(test, &QPushButton::clicked, this, [this] {
        PrinterTestDialog dialog(device_, this);
        dialog.exec();
    });
    return box;
}

// Starting from initial_ keeps every field without a slider, such as versions and memory, at the
// values given to the constructor. Only the ten layer values and the four strobe values are
// replaced.
PRINTER_SETUP PrinterSetupDialog::setup() const {
    PRINTER_SETUP s = initial_;
    for (std::size_t i = 0; i < 5; ++i) {
        s.intensity[i] = intensity_[i]->value();
        s.contrast[i] = contrast_[i]->value();
    }
    s.monoPrint = monoPrint_->value();
    s.monoErase = monoErase_->value();
    s.metamorphosePrint = metamorphosePrint_->value();
    s.metamorphoseErase = metamorphoseErase_->value();
    return s;
}

// VX_E_NOT_READY only sets a status line. Any other result clears the status and shows the
// communication library's error text for the device's handle in a warning box.
void PrinterSetupDialog::showFailure(int32_t result) {
    if (result == VX_E_NOT_READY) {
        status_->setText("Printer not ready");
        return;
    }
    status_->clear();
    QMessageBox::warning(this, windowTitle(),
                         QString::fromLatin1(ZR_GetErrorText(device_.GetCommHandle())));
}

void PrinterSetupDialog::printTestCard() {
    status_->setText("Command in execution");
    // The card prints with the sliders' current values, not the starting ones, so settings can be
    // tried before OK.
    const PRINTER_SETUP s = setup();
    const int32_t r = device_.PrintTestCard(variant_->value(), &s);
    // Only negative results are failures. Zero or a positive result clears the status.
    if (r < 0) {
        showFailure(r);
        return;
    }
    status_->clear();
}

void PrinterSetupDialog::bootProgram() {
    QFileDialog dialog(this, "Programm Booten");
    dialog.setObjectName("firmwareFileDialog");
    // The non-native dialog is a Qt widget, so its object name and child widgets can be reached
    // while it runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {"RW-x50 Files (*.x50)", "RW-510 Files (*.510)", "All Files (*.*)"});
    dialog.selectFile("*.x50");
    // Cancel or an empty selection leaves the printer untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    loadFirmware(dialog.selectedFiles().first());
}

void PrinterSetupDialog::loadFirmware(const QString& path) {
    const std::string file = path.toStdString();
    // FirmwareQuestion gets the upper-cased path together with the application version the printer
    // reported. When it returns a question, loading goes on only if the answer is Yes.
    if (const auto question = FirmwareQuestion(path.toUpper().toStdString(), initial_.application)) {
        const auto answer = QMessageBox::question(this, windowTitle(), Lines(*question),
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    // A failed read ends the load here, before the progress bar or callback is touched.
    const auto data = ReadFirmwareFile(file);
    if (!data) {
        status_->setText("Error reading file");
        return;
    }
    status_->setText("Command in execution");
    progress_->setValue(0);
    // The previous callback is saved and restored afterwards, so the driver's other users keep
    // theirs. The static callback has no pointer to this dialog, so g_firmwareProgress must be set
    // before DownloadProgram and cleared after it.
    const VXProgressFunc previous = device_.GetProgressFunc();
    device_.SetProgressFunc(&PrinterSetupDialog::firmwareProgress);
    g_firmwareProgress = progress_;
    int32_t r;
    {
        // Input is blocked only around the download call. The scope closes before the callback is
        // unhooked.
        BusyInput busy;
        r = device_.DownloadProgram(data->data(), static_cast<int32_t>(data->size()));
    }
    g_firmwareProgress = nullptr;
    device_.SetProgressFunc(previous);
    // Not ready gets its own text. Any other negative result is reported as a send error, and zero
    // or positive as loaded.
    if (r == VX_E_NOT_READY)
        status_->setText("Printer not ready");
    else
        status_->setText(r < 0 ? "Error sending file" : "Software loaded");
}

// The callback is static so that its address can be handed to the driver. Each call sets the bar
// and runs processEvents, so the bar repaints while the download holds the caller. BusyInput keeps
// those events from acting on clicks or keys. It returns 1 on every call.
int32_t PrinterSetupDialog::firmwareProgress(int32_t, int32_t, int32_t percent) {
    if (g_firmwareProgress) g_firmwareProgress->setValue(percent);
    QCoreApplication::processEvents();
    return 1;
}

}  // namespace vendrix
