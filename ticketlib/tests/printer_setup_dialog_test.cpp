// The printer settings dialog and its test dialog, on the offscreen
// platform, against device-sim's raw-channel printer. Modal dialogs and
// message boxes are driven from timers once they show.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>

#include "common/registry.h"
#include "firmware_file.h"
#include "printer_registry.h"
#include "printer_setup_dialog.h"
#include "printer_test_dialog.h"
#include "sim_printer.h"

using simprinter::Kind;
using simprinter::SimPrinter;

namespace {

// Searches the whole child tree for the named widget. It stops the run with qFatal instead of
// returning null, so callers use the result without checking it.
template <typename W>
W* find(QWidget* parent, const char* name) {
    auto* child = parent->findChild<W*>(name);
    if (!child) qFatal("no widget %s", name);
    return child;
}

// Runs `act` on the modal widget of type W once it shows. A dialog that
// `act` left open (a failed check returns early) is closed, so that the
// test goes on.
template <typename W>
void whenShown(std::function<void(W*)> act, int attempts = 500) {
    // Polls every 10 ms, up to 500 times (about five seconds). The timer fires inside the modal
    // dialog's own event loop, because the call that opened the dialog blocks until the dialog
    // closes.
    QTimer::singleShot(10, [act = std::move(act), attempts] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            act(w);
            // Without this reject, a failed QCOMPARE inside `act` would leave the modal dialog
            // open, and the blocked call in the test would never return.
            if (auto* d = dynamic_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        } else if (attempts > 0) {
            whenShown<W>(std::move(act), attempts - 1);
        } else {
            qFatal("the dialog did not show");
        }
    });
}

// Chooses a file in the dialog by its full path (the dialog's own
// directory may still be loading) and accepts it.
void choose(QFileDialog* files, const QString& path) {
    find<QLineEdit>(files, "fileNameEdit")->setText(path);
    static_cast<QDialog*>(files)->accept();
}

void click(QWidget* parent, const char* name) {
    QTest::mouseClick(find<QPushButton>(parent, name), Qt::LeftButton);
}

// One registry is shared by every test. It is first built in init(), which runs after initTestCase
// has pointed XDG_CONFIG_HOME at the temporary directory.
common::Registry& registry() {
    static common::Registry r;
    return r;
}

// An empty optional means nothing is stored under that name. The cancel test relies on that to
// check that nothing was written.
std::optional<uint32_t> stored(const char* name) {
    return registry().readDword(vendrix::kPrinterSettingsKey, name);
}

}  // namespace

// Each private slot is one test. init and cleanup wrap every test with a fresh simulated LPT
// printer and an empty user registry file.
class PrinterSetupDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    // Created in init and destroyed in cleanup, so no simulator state carries over between tests.
    std::unique_ptr<SimPrinter> printer_;

    CPrinterDriver& driver() { return printer_->driver(); }
    std::string shown(const char* key) { return printer_->shown(key); }

  private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    void init() {
        // Removes the user registry file before each test, so values written by an earlier test
        // cannot show up as stored values in the next one.
        QFile::remove(QString::fromStdString(registry().userFile().string()));
        printer_ = std::make_unique<SimPrinter>(Kind::Lpt);
        // A negative device means the simulated printer could not be opened.
        QVERIFY(printer_->device >= 0);
    }
    void cleanup() { printer_.reset(); }

    // Registry names count from 1 and widget and array indices from 0. For example, the stored
    // Contrast2 of 14 shows on slider contrast1 and ends up in setup.contrast[1]. An intensity
    // with no stored value starts at 10.
    void okStoresTheSlidersAndCopiesTheRecord() {
        registry().writeDword(vendrix::kPrinterSettingsKey, "Contrast2", 14);
        printer_->sim.command("lpt-version 1 RW510-A 5.80");
        whenShown<vendrix::PrinterSetupDialog>([](vendrix::PrinterSetupDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Drucker - Einstellungen"));
            QCOMPARE(find<QSlider>(d, "contrast1")->value(), 14);
            QCOMPARE(find<QSlider>(d, "intensity0")->value(), 10);  // missing: 10
            QCOMPARE(find<QLabel>(d, "application")->text(), QString("RW510-A 5.80"));
            QCOMPARE(find<QLabel>(d, "memory")->text(), QString("<< STANDARD MEMORY >>"));
            find<QSlider>(d, "monoErase")->setValue(20);
            click(d, "ok");
        });
        PRINTER_SETUP setup{};
        // VX_SetupPrinter blocks in the modal dialog, which the timer armed above drives. It
        // returns 1 for OK.
        QCOMPARE(VX_SetupPrinter(printer_->device, &setup), 1);
        QCOMPARE(setup.monoErase, 20);
        QCOMPARE(setup.contrast[1], 14);
        QCOMPARE(setup.intensity[4], 10);
        QCOMPARE(stored("Monochrome2"), std::optional<uint32_t>(20));
        QCOMPARE(stored("Intensity5"), std::optional<uint32_t>(10));
    }

    void cancelLeavesTheRegistry() {
        whenShown<vendrix::PrinterSetupDialog>([](vendrix::PrinterSetupDialog* d) {
            find<QSlider>(d, "monoPrint")->setValue(3);
            click(d, "cancel");
        });
        PRINTER_SETUP setup{};
        setup.monoPrint = 17;
        // Cancel returns 2 and leaves the caller's structure as it was, so monoPrint keeps 17. A
        // device number that was never opened gives -1.
        QCOMPARE(VX_SetupPrinter(printer_->device, &setup), 2);
        QCOMPARE(setup.monoPrint, 17);
        QVERIFY(!stored("Monochrome1"));
        QCOMPARE(VX_SetupPrinter(printer_->device + 20, &setup), -1);
    }

    void testCardGoesWithTheSliders() {
        PRINTER_SETUP setup{};
        vendrix::RegPrinterSetup(setup, false, &driver());
        // The dialog is built but never shown, so its buttons are clicked directly, without
        // whenShown.
        vendrix::PrinterSetupDialog dialog(driver(), setup);
        find<QSpinBox>(&dialog, "testVariant")->setValue(3);
        find<QSlider>(&dialog, "contrast2")->setValue(7);
        click(&dialog, "printTestCard");
        printer_->sim.waitForShown("lpt-test-cards", "1");  // the card command is not answered
        // Only the third value changes: the other four contrasts keep 10, and slider contrast2
        // sets position 2 of "10 10 7 10 10".
        QCOMPARE(shown("lpt-contrast"), std::string("10 10 7 10 10"));
        QVERIFY(find<QLabel>(&dialog, "status")->text().isEmpty());
    }

    // An empty expected question means FirmwareQuestion returned no question. The paths are
    // uppercased before the call, so the lower-case row must behave like the upper-case one.
    void firmwareQuestions_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("question");
        const QString notValid = vendrix::kFirmwareNotValid;
        QTest::newRow("short path") << "C:\\X.X50" << QString(vendrix::kFirmwareUnverifiable);
        QTest::newRow("type matches") << "/fw/RAFIRMWR.X50" << QString();
        QTest::newRow("lower case matches") << "/fw/rafirmwr.x50" << QString();
        QTest::newRow("other type") << "/fw/RBFIRMWR.X50" << notValid;
        QTest::newRow("twelve characters") << "RAFIRMWR.X50" << QString();
    }

    void firmwareQuestions() {
        QFETCH(QString, path);
        QFETCH(QString, question);
        // value_or("") turns "no question" into an empty string, so it compares equal to the
        // QString() rows.
        const auto asked = vendrix::FirmwareQuestion(path.toUpper().toStdString(), "RW510-A 5.80");
        QCOMPARE(QString::fromStdString(asked.value_or("")), question);
    }

    void firmwareLoadAsksAndReports() {
        printer_->sim.command("lpt-version 1 RW510-A 5.80");
        PRINTER_SETUP setup{};
        vendrix::RegPrinterSetup(setup, false, &driver());
        vendrix::PrinterSetupDialog dialog(driver(), setup);
        QTemporaryDir dir;
        const QString other = dir.filePath("XBFIRMWR.X50");
        const QString fitting = dir.filePath("XAFIRMWR.X50");
        // Each file holds 2300 bytes, the count the printer must report once the fitting file has
        // loaded.
        for (const QString& path : {other, fitting}) std::ofstream(path.toStdString()) << std::string(2300, 'F');

        // Another printer type: the question, answered No, ends the load.
        QString asked;
        whenShown<QFileDialog>([&](QFileDialog* files) {
            QCOMPARE(files->objectName(), QString("firmwareFileDialog"));
            // Armed inside the file dialog's action, before choose() accepts, so the timer is
            // already pending when the question box appears.
            whenShown<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                box->button(QMessageBox::No)->click();
            });
            choose(files, other);
        });
        click(&dialog, "bootProgram");
        QCOMPARE(asked, QString("WARNING: File not valid for this printertype\ndo you want to continue"));
        // Answering No sends nothing, so the printer has received zero firmware bytes.
        QCOMPARE(shown("lpt-firmware-bytes"), std::string("0"));

        // The fitting file goes without a question.
        whenShown<QFileDialog>([&](QFileDialog* files) {
            choose(files, fitting);
        });
        click(&dialog, "bootProgram");
        QCOMPARE(find<QLabel>(&dialog, "status")->text(), QString("Software loaded"));
        QCOMPARE(find<QProgressBar>(&dialog, "bootProgress")->value(), 100);
        // Waits because the bytes may reach the simulator after the dialog has already reported
        // success.
        printer_->sim.waitForShown("lpt-firmware-bytes", "2300");
    }

    void outputFileIsChosenInASaveDialog() {
        QTemporaryDir dir;
        const QString path = dir.filePath("karte.510");
        // In file output mode, VX_BeginTicket opens a save dialog instead of talking to the port.
        QVERIFY(VX_SetOutputType(printer_->device, CPrinterDriver::kOutputToFile) == 0);
        QString offered;
        whenShown<QFileDialog>([&](QFileDialog* files) {
            QCOMPARE(files->objectName(), QString("outputFileDialog"));
            offered = find<QLineEdit>(files, "fileNameEdit")->text();
            choose(files, path);
        });
        QCOMPARE(VX_BeginTicket(printer_->device), 0);
        QCOMPARE(offered, QString("image.510"));
        QVERIFY(VX_ModifyContrast(printer_->device, 1, 4, 0) == 0);
        QVERIFY(VX_EndTicket(printer_->device) == 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The contrast call with 1 and 4 appears in the file as "C 0 4", so the first argument is
        // written one lower.
        QVERIFY(file.readAll().contains("\x1b+$C 0 4\r"));
        // Cancelled: no ticket.
        whenShown<QFileDialog>([](QFileDialog* files) { files->reject(); });
        // Rejecting the save dialog makes VX_BeginTicket fail with VX_E_NO_ANSWER.
        QCOMPARE(VX_BeginTicket(printer_->device), VX_E_NO_ANSWER);
    }

    void testDialogCommandsAndReadBack() {
        printer_->sim.command("lpt-resistances text");
        // Intensity index 4 set to 13 reads back in the test dialog as intensityValue3, again one
        // lower.
        QVERIFY(VX_ModifyIntensity(printer_->device, 4, 13, 0) == 0);
        // Armed before the dialog asks anything: the first status answer.
        printer_->sim.command("lpt-error 1234 Papierstau");
        PRINTER_SETUP setup{};
        vendrix::PrinterSetupDialog dialog(driver(), setup);
        QString error;
        whenShown<vendrix::PrinterTestDialog>([&](vendrix::PrinterTestDialog* t) {
            QCOMPARE(t->windowTitle(), QString("Setup und Test"));
            QCOMPARE(find<QLabel>(t, "intensityValue3")->text(), QString("13"));
            QCOMPARE(find<QLabel>(t, "contrastValue0")->text(), QString("10"));
            QCOMPARE(find<QLabel>(t, "headResistance")->text(), QString("812 Ohm"));
            QVERIFY(find<QLabel>(t, "resistances")->text().startsWith("812 809 815"));
            // A failing command shows the printer's own text.
            whenShown<QMessageBox>([&](QMessageBox* box) {
                error = box->text();
                box->button(QMessageBox::Ok)->click();
            });
            click(t, "liftHead");
            click(t, "dropHead");
            QCOMPARE(shown("lpt-head"), std::string("down"));
            find<QSpinBox>(t, "steps")->setValue(25);
            click(t, "stepsForward");
            click(t, "close");
        });
        click(&dialog, "statusAndTest");
        QCOMPARE(error, QString("1234 Papierstau"));
        bool moved = false;
        // Scans the simulator's log of received commands: 25 steps forward must have gone out as
        // "MM 25 0".
        for (const std::string& c : printer_->commands()) moved = moved || c == "MM 25 0";
        QVERIFY(moved);
    }
};

// Creates the application on the configured platform and runs every private slot in order.
QTEST_MAIN(PrinterSetupDialogTest)
#include "printer_setup_dialog_test.moc"
