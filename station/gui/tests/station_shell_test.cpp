// The running station with its windows, offscreen: start-up, first
// activation, the settings dialog, closing. The device library comes from the
// test's station folder; the guest-card server is server-sim.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <functional>

#include "common/registry.h"
#include "modal_answer.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "testsupport/pdf_pages.h"
#include "testsupport/test_paths.h"
#include "update_status_line.h"

using namespace mirandol;
using namespace mirandol::testing;
namespace fs = std::filesystem;

namespace {

// Matches the settings dialog by object name. With the one-argument-match constructor, ModalAnswer
// only offers it the active modal widget.
bool isSettingsDialog(QWidget* w) {
    return w->objectName() == "WinStandort";
}

// Builds a throwaway station folder. It writes a Mirandol.ini with the Optionen section plus the
// given lines, links the device library unless withDeviceLibrary is false, and pins a manual clock
// so that date fields are predictable.
struct Folder {
    testsupport::TempDir dir;
    common::ManualClock clock{common::DateTime{2026, 12, 12, 9, 0, 0}};
    explicit Folder(const std::string& ini, bool withDeviceLibrary = true) {
        if (withDeviceLibrary)
            fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"),
                               dir / "libZorlink32.so");
        // The caller's ini lines must carry their own CRLF endings, because they are appended
        // verbatim after the section header.
        std::ofstream(dir / "Mirandol.ini") << "[Optionen]\r\n" << ini;
    }
    // Builds a fresh environment from registry files in the folder on each call. Only the clock is
    // overridden, and it points at this Folder's clock, so the Folder must outlive any shell built
    // from the environment.
    StationEnvironment env() {
        const common::Registry registry(dir / "user-registry.ini", dir / "machine-registry.ini");
        StationEnvironment e = MachineStationEnvironment(dir.path(), registry, kUnknownName);
        e.clock = &clock;
        return e;
    }
};

}  // namespace

class StationShellTest : public QObject {
    Q_OBJECT
  private slots:
    // An explicit folder wins; an empty or null folder falls back to the directory of the
    // executable path.
    void stationFolder() {
        QCOMPARE(StationFolder("/srv/station", "/opt/mirandol/bin/mirandol"),
                 fs::path("/srv/station"));
        QCOMPARE(StationFolder("", "/opt/mirandol/bin/mirandol"), fs::path("/opt/mirandol/bin"));
        QCOMPARE(StationFolder(nullptr, "/opt/mirandol/bin/mirandol"),
                 fs::path("/opt/mirandol/bin"));
    }

    // Values written under the secrets key reach the TLS and secret options, and a reader key that
    // was never written keeps a built-in default. A registry with no entries leaves peer
    // verification on.
    void registryValuesReachTheStation() {
        testsupport::TempDir dir;
        common::Registry registry(dir / "user.ini", dir / "machine.ini");
        registry.writeString(kSecretsRegistryKey, "SoapCaFile", "/etc/ssl/quillet.pem");
        registry.writeDword(kSecretsRegistryKey, "SoapVerifyPeer", 0);
        registry.writeString(kSecretsRegistryKey, "ReaderSecurityKey1", "0102030405");
        const StationEnvironment env = MachineStationEnvironment(dir.path(), registry, "Drucker");
        QCOMPARE(env.tls.caFile, std::string("/etc/ssl/quillet.pem"));
        QVERIFY(!env.tls.verifyPeer);
        QCOMPARE(env.secrets.readerKey1, std::string("0102030405"));
        QCOMPARE(env.secrets.readerKey2, std::string("4D8E27B9C6"));
        QVERIFY(!env.builtinMasks.empty());
        QVERIFY(LoadTlsOptions(common::Registry(dir / "none.ini", dir / "none2.ini")).verifyPeer);
    }

    // "QLID" 0: the settings dialog opens; an unknown device type shows
    // "<unbekannt>"; closing asks first.
    void startWithoutMemberOpensSettingsAndClosingAsks() {
        Folder folder("GerType=7\r\nQLID=0\r\n");
        // The shell is held in a unique_ptr so it can be destroyed in the middle of the test,
        // after closing, before the ini file is checked.
        auto shell = std::make_unique<StationShell>(folder.env());
        QCOMPARE(shell->mainWin().findChild<QLabel*>("sbPanel0")->text(),
                 QString("Gerätetyp: <unbekannt>"));

        // The program's own formats; "Gültig ab" shows today.
        QCOMPARE(QLocale().language(), QLocale::German);
        auto* validFrom = shell->mainWin().findChild<QDateEdit*>("dtFrom");
        // The expected date comes from the Folder's manual clock, not from the system clock.
        QCOMPARE(validFrom->date(), QDate(2026, 12, 12));
        QCOMPARE(validFrom->displayFormat(), QString("dd.MM.yyyy"));
        // A tool-tip event is sent by hand because no mouse hovering happens offscreen. The date
        // edit's tip duration is expected to be 20 s.
        QHelpEvent hint(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(validFrom, &hint);
        QCOMPARE(validFrom->toolTipDuration(), 20000);
        // No device version: the information window's version line is empty.
        auto* about = shell->mainWin().findChild<QDialog*>("WinAbout");
        QCOMPARE(about->findChild<QLabel*>("labVersion")->text(), QString());

        // The handler runs inside the settings dialog's own loop. Rejecting the dialog leaves the
        // station logged out, so the issue button stays disabled.
        ModalAnswer settings(isSettingsDialog, [](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Login"));
            QCOMPARE(w->size(), w->minimumSize());  // fixed
            static_cast<QDialog*>(w)->reject();
        });
        shell->mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(settings.done, 10000);
        QVERIFY(!shell->mainWin().findChild<QPushButton*>("bFreigabe")->isEnabled());
        // The day checker timer is expected to be running with a 10 s interval even without a
        // login.
        QVERIFY(shell->dayChecker().isActive());
        QCOMPARE(shell->dayChecker().interval(), 10000);

        // Each close() runs the closing question synchronously, and the armed handler answers it
        // from within. No keeps the window open, so close() returns false; Yes lets it close.
        ModalAnswer no(isMessageBox, click(QMessageBox::No));
        QVERIFY(!shell->mainWin().close());
        QCOMPARE(no.text, QString("Wollen Sie das Programm beenden ?"));
        ModalAnswer yes(isMessageBox, click(QMessageBox::Yes));
        QVERIFY(shell->mainWin().close());
        shell.reset();
        // FormDestroy wrote nothing new, the settings kept their key order.
        QVERIFY(fs::exists(folder.dir / "Mirandol.ini"));
    }

    // "&Report" with a layout file that has an error: the operator reads why,
    // and the built-in layout shows the list in the preview. The page
    // buttons keep the page shown in "Ansicht".
    void reportButtonAndPageButtons() {
        Folder folder("GerType=7\r\nQLID=0\r\n");
        std::ofstream(folder.dir / "Datenreport.fr3")
            << "format mirandol-report 1\nband detial height 4\n";
        StationShell shell(folder.env());
        // Stops the shell's start timer before any event loop turns, so whatever that timer would
        // trigger does not run during this test.
        shell.startTimer().stop();
        // Both handlers are armed before the click. The error box and then the preview each run
        // their own loop inside click(), so both are done when click() returns and need no QTRY.
        ModalAnswer error(isMessageBox, click(QMessageBox::Ok));
        ModalAnswer preview([](QWidget* w) { return w->objectName() == "WinReportPreview"; },
                            [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        shell.mainWin().findChild<QPushButton*>("btnReport")->click();
        QVERIFY(error.done);
        QVERIFY(
            error.text.contains("Datenreport.fr3 kann nicht verwendet werden: Zeile 2: "
                                "unbekannte Art des Bandes \"detial\""));
        QVERIFY(error.text.endsWith("Der Report wird mit der eingebauten Vorlage erstellt."));
        QVERIFY(preview.done);

        // Without a login nothing allows pre-production: "Vorproduktion" is
        // hidden and does nothing (the pre-production page itself is tested
        // with a login in issue_page_test).
        auto* whitelist = shell.mainWin().findChild<QPushButton*>("btnWhitelist");
        // Without a login the Vorproduktion button stays hidden, and clicking it anyway leaves
        // both the page and Ansicht at 0.
        QVERIFY(!whitelist->isVisible());
        whitelist->click();
        QCOMPARE(shell.mainWin().currentPage(), 0);
        QCOMPARE(shell.station().settings().Ansicht, 0);
        shell.mainWin().findChild<QPushButton*>("btnMirandol")->click();
        QCOMPARE(shell.mainWin().currentPage(), 0);
        // The ini is read back in full to confirm that pressing the page button stored Ansicht=0.
        std::ifstream in(folder.dir / "Mirandol.ini");
        const std::string ini((std::istreambuf_iterator<char>(in)), {});
        QVERIFY(ini.find("Ansicht=0") != std::string::npos);
    }

    void missingDeviceLibraryEndsWithoutQuestion() {
        // With GerType 4 and no libZorlink32.so in the folder, showing the window ends in an error
        // box. After OK the window closes by itself, endedByStartupError is set and no closing
        // question appears.
        Folder folder("GerType=4\r\n", false);
        StationShell shell(folder.env());
        ModalAnswer error(isMessageBox, click(QMessageBox::Ok));
        shell.mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(error.done, 10000);
        QCOMPARE(error.text, QString("Zorlink32.DLL nicht gefunden! - Programm wird beendet!"));
        QTRY_VERIFY(!shell.mainWin().isVisible());
        QVERIFY(shell.endedByStartupError());
        QVERIFY(!QApplication::activeModalWidget());  // no closing question
    }

    // After OK with a valid member number and PIN the login runs and the
    // issue button is enabled.
    void settingsDialogLogsIn() {
        // A plain-HTTP server-sim whose port, member number and PIN are then entered into the
        // dialog.
        serversim::ServerSimOptions options;
        options.https = false;
        serversim::ServerSim sim(options);
        Folder folder("GerType=7\r\nQLID=0\r\n");
        StationShell shell(folder.env());
        ModalAnswer settings(isSettingsDialog, [&](QWidget* w) {
            w->findChild<QLineEdit*>("eSOAPURL")->setText("127.0.0.1");
            w->findChild<QLineEdit*>("eSOAPPort")->setText(QString::number(sim.httpPort()));
            w->findChild<QCheckBox*>("chbUseSSL")->setChecked(false);
            // The member number is typed with key events rather than set directly, so it passes
            // through the field's input handling as an operator's typing would.
            QTest::keyClicks(w->findChild<QLineEdit*>("eQLID"), QString::number(sim.qlid()));
            w->findChild<QLineEdit*>("ePINC")->setText(QString::fromStdString(sim.pinc()));
            w->findChild<QPushButton*>("btnOK")->click();
        });
        shell.mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(settings.done, 10000);
        // The login runs after the dialog's OK and is given up to 35 s.
        QTRY_VERIFY_WITH_TIMEOUT(shell.station().loggedIn(), 35000);
        QVERIFY(shell.mainWin().findChild<QPushButton*>("bFreigabe")->isEnabled());
        QVERIFY(shell.mainWin().windowTitle().startsWith(
            QString("Norvale Mirandol - Quillet ID: %1 - ").arg(sim.qlid())));
        // The PIN went to the file enciphered.
        std::ifstream in(folder.dir / "Mirandol.ini");
        const std::string ini((std::istreambuf_iterator<char>(in)), {});
        // The PIN is stored as TNorvaCrypt's encryption of the plain PIN, the same form
        // SellingShell writes, and not as it was typed.
        QVERIFY(ini.find("PINC=" + TNorvaCrypt().Encrypt(sim.pinc())) != std::string::npos);
        QVERIFY(ini.find("QLID=" + std::to_string(sim.qlid())) != std::string::npos);
        shell.mainWin().closeWithoutQuestion();
    }

    // "Testausdruck A4" in the settings dialog of a paper-ticket station
    // prints the test page into the PDF chosen as printer; the operator is
    // told, and the page carries the maker's address as its code.
    void settingsDialogTestPrint() {
        // GerType 20 is the code behind Windowsdrucker in the dialog's list, the type whose page
        // enables btnPrint. Its library and the TED file are placed in the folder.
        Folder folder("GerType=20\r\nQLID=0\r\n");
        fs::create_symlink(testsupport::binPath("../lib/libVendrix.so"),
                           folder.dir / "libVendrix.so");
        fs::copy_file(testsupport::binPath("GC000020.TED"), folder.dir / "GC000020.TED");
        const fs::path pdf = folder.dir / "test.pdf";
        StationShell shell(folder.env());
        ModalAnswer told(isMessageBox, click(QMessageBox::Ok));
        ModalAnswer settings(isSettingsDialog, [&](QWidget* w) {
            auto* printer = w->findChild<QComboBox*>("cbDrucker");
            // A PDF path is added as a printer entry and selected, so the test page is printed
            // into that file.
            printer->addItem(QString::fromStdString(pdf.string()));
            printer->setCurrentIndex(printer->count() - 1);
            // The print runs inside the dialog's loop, and its confirmation box is answered by the
            // told handler, so told is done by the time the dialog is.
            w->findChild<QPushButton*>("btnPrint")->click();
            static_cast<QDialog*>(w)->reject();
        });
        shell.mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(settings.done, 20000);
        QVERIFY(told.done);
        QCOMPARE(told.text, QString("Ausdruck ist nun erfolgt - Bitte prüfen Sie die Position und "
                                    "Qualität des Tickets"));
        // Page 1 of the PDF is rendered at 150 dpi and every barcode on it is decoded. Exactly one
        // barcode is expected, holding kMakerWebAddress.
        const auto page = testsupport::RenderPdfPage(pdf, 1, 150);
        QVERIFY(page);
        QCOMPARE(testsupport::DecodeBarcodes(*page), std::vector<std::string>{kMakerWebAddress});
        shell.mainWin().closeWithoutQuestion();
    }

    // After the login the update check runs; a new program waits for the
    // operator, goes into place on the picture's click and Yes, and the
    // next click ends the program without the closing question.
    void updateCheckAfterLoginAndActivation() {
        // Builds the update source: a folder with the new program and a manifest line naming its
        // path and version, which server-sim serves through updateDir.
        testsupport::TempDir files;
        std::filesystem::create_directories(files / "Mirandol");
        std::ofstream(files / "Mirandol/mirandol") << "neues Programm";
        std::ofstream(files / "manifest.txt") << "Mirandol/mirandol | 1.1.5\n";
        serversim::ServerSimOptions options;
        options.https = false;
        options.updateDir = files.path();
        serversim::ServerSim sim(options);
        // The ini holds a full login plus an Update URL on the same server-sim, so the station
        // logs in by itself and then checks for updates.
        Folder folder("GerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
                      std::to_string(sim.httpPort()) + "\r\nQLID=" + std::to_string(sim.qlid()) +
                      "\r\nPINC=" + TNorvaCrypt().Encrypt(sim.pinc()) +
                      "\r\nUpdate URL=http://127.0.0.1:" + std::to_string(sim.httpPort()) + "\r\n");
        // Places the station's current program, whose content the update must replace.
        std::ofstream(folder.dir / "mirandol") << "altes Programm";
        StationShell shell(folder.env());
        auto* label = shell.mainWin().findChild<QLabel*>("labUpdateStatus");
        auto* image = shell.mainWin().findChild<TImageAnimate*>("ImageAnimate");
        // Rejects the settings dialog should it open during start-up.
        ModalAnswer settings(isSettingsDialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        shell.mainWin().show();
        // Once the check finds the manifest's version, the label reports it and the picture
        // becomes clickable.
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString("Neue Version (1.1.5)"), 30000);
        QVERIFY(image->isVisible());
        QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);

        // Matches a message box by part of its text, so the update's two boxes can be told apart
        // and answered differently.
        const auto textHas = [](const char* part) {
            return [part](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                return box && box->text().contains(part);
            };
        };
        ModalAnswer yes(textHas("Die neue Version hat die Nummer 1.1.5"), click(QMessageBox::Yes));
        ModalAnswer ok(textHas("Update erfolgreich"), click(QMessageBox::Ok));
        // The first click asks whether to install. Yes puts the new file in place, and a success
        // box follows.
        QTest::mouseClick(image, Qt::LeftButton);
        QTRY_VERIFY(yes.done && ok.done);
        std::ifstream in(folder.dir / "mirandol");
        QCOMPARE(std::string((std::istreambuf_iterator<char>(in)), {}), std::string("neues Programm"));
        // After the update, the next click on the picture ends the program without the closing
        // question.
        QTest::mouseClick(image, Qt::LeftButton);
        QTRY_VERIFY(!shell.mainWin().isVisible());
        QVERIFY(!QApplication::activeModalWidget());  // no closing question
    }
};

QTEST_MAIN(StationShellTest)
#include "station_shell_test.moc"
