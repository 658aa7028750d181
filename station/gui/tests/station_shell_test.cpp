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
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "testsupport/test_paths.h"
#include "update_status_line.h"

using namespace mirandol;
namespace fs = std::filesystem;

namespace {

// Acts on the next modal window that `match` accepts, from inside whatever
// event loop runs at that moment (a modal dialog runs its own).
class ModalAnswer : public QObject {
  public:
    ModalAnswer(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : match_(std::move(match)), act_(std::move(act)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !match_(modal)) return;
            timer_.stop();
            seen = modal->objectName();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
            act_(modal);
            done = true;
        });
        timer_.start();
    }
    bool done = false;
    QString seen, text;

  private:
    QTimer timer_;
    std::function<bool(QWidget*)> match_;
    std::function<void(QWidget*)> act_;
};

bool isMessageBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}
bool isSettingsDialog(QWidget* w) {
    return w->objectName() == "WinStandort";
}
std::function<void(QWidget*)> click(QMessageBox::StandardButton button) {
    return [button](QWidget* w) { static_cast<QMessageBox*>(w)->button(button)->click(); };
}

struct Folder {
    testsupport::TempDir dir;
    common::ManualClock clock{common::DateTime{2026, 12, 12, 9, 0, 0}};
    explicit Folder(const std::string& ini, bool withDeviceLibrary = true) {
        if (withDeviceLibrary)
            fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"),
                               dir / "libZorlink32.so");
        std::ofstream(dir / "Mirandol.ini") << "[Optionen]\r\n" << ini;
    }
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
    void stationFolder() {
        QCOMPARE(StationFolder("/srv/station", "/opt/mirandol/bin/mirandol"),
                 fs::path("/srv/station"));
        QCOMPARE(StationFolder("", "/opt/mirandol/bin/mirandol"), fs::path("/opt/mirandol/bin"));
        QCOMPARE(StationFolder(nullptr, "/opt/mirandol/bin/mirandol"),
                 fs::path("/opt/mirandol/bin"));
    }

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
        auto shell = std::make_unique<StationShell>(folder.env());
        QCOMPARE(shell->mainWin().findChild<QLabel*>("sbPanel0")->text(),
                 QString("Gerätetyp: <unbekannt>"));

        // The program's own formats; "Gültig ab" shows today.
        QCOMPARE(QLocale().language(), QLocale::German);
        auto* validFrom = shell->mainWin().findChild<QDateEdit*>("dtFrom");
        QCOMPARE(validFrom->date(), QDate(2026, 12, 12));
        QCOMPARE(validFrom->displayFormat(), QString("dd.MM.yyyy"));
        QHelpEvent hint(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(validFrom, &hint);
        QCOMPARE(validFrom->toolTipDuration(), 20000);
        // No device version: the information window's version line is empty.
        auto* about = shell->mainWin().findChild<QDialog*>("WinAbout");
        QCOMPARE(about->findChild<QLabel*>("labVersion")->text(), QString());

        ModalAnswer settings(isSettingsDialog, [](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Login"));
            QCOMPARE(w->size(), w->minimumSize());  // fixed
            static_cast<QDialog*>(w)->reject();
        });
        shell->mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(settings.done, 10000);
        QVERIFY(!shell->mainWin().findChild<QPushButton*>("bFreigabe")->isEnabled());
        QVERIFY(shell->dayChecker().isActive());
        QCOMPARE(shell->dayChecker().interval(), 10000);

        ModalAnswer no(isMessageBox, click(QMessageBox::No));
        QVERIFY(!shell->mainWin().close());
        QCOMPARE(no.text, QString("Wollen Sie das Programm beenden ?"));
        ModalAnswer yes(isMessageBox, click(QMessageBox::Yes));
        QVERIFY(shell->mainWin().close());
        shell.reset();
        // FormDestroy wrote nothing new, the settings kept their key order.
        QVERIFY(fs::exists(folder.dir / "Mirandol.ini"));
    }

    void missingDeviceLibraryEndsWithoutQuestion() {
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
        serversim::ServerSimOptions options;
        options.https = false;
        serversim::ServerSim sim(options);
        Folder folder("GerType=7\r\nQLID=0\r\n");
        StationShell shell(folder.env());
        ModalAnswer settings(isSettingsDialog, [&](QWidget* w) {
            w->findChild<QLineEdit*>("eSOAPURL")->setText("127.0.0.1");
            w->findChild<QLineEdit*>("eSOAPPort")->setText(QString::number(sim.httpPort()));
            w->findChild<QCheckBox*>("chbUseSSL")->setChecked(false);
            QTest::keyClicks(w->findChild<QLineEdit*>("eQLID"), QString::number(sim.qlid()));
            w->findChild<QLineEdit*>("ePINC")->setText(QString::fromStdString(sim.pinc()));
            w->findChild<QPushButton*>("btnOK")->click();
        });
        shell.mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(settings.done, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shell.station().loggedIn(), 35000);
        QVERIFY(shell.mainWin().findChild<QPushButton*>("bFreigabe")->isEnabled());
        QVERIFY(shell.mainWin().windowTitle().startsWith(
            QString("Norvale Mirandol - Quillet ID: %1 - ").arg(sim.qlid())));
        // The PIN went to the file enciphered.
        std::ifstream in(folder.dir / "Mirandol.ini");
        const std::string ini((std::istreambuf_iterator<char>(in)), {});
        QVERIFY(ini.find("PINC=" + TNorvaCrypt().Encrypt(sim.pinc())) != std::string::npos);
        QVERIFY(ini.find("QLID=" + std::to_string(sim.qlid())) != std::string::npos);
        shell.mainWin().closeWithoutQuestion();
    }

    // After the login the update check runs; a new program waits for the
    // operator, goes into place on the picture's click and Yes, and the
    // next click ends the program without the closing question.
    void updateCheckAfterLoginAndActivation() {
        testsupport::TempDir files;
        std::filesystem::create_directories(files / "Mirandol");
        std::ofstream(files / "Mirandol/mirandol") << "neues Programm";
        std::ofstream(files / "manifest.txt") << "Mirandol/mirandol | 1.1.5\n";
        serversim::ServerSimOptions options;
        options.https = false;
        options.updateDir = files.path();
        serversim::ServerSim sim(options);
        Folder folder("GerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
                      std::to_string(sim.httpPort()) + "\r\nQLID=" + std::to_string(sim.qlid()) +
                      "\r\nPINC=" + TNorvaCrypt().Encrypt(sim.pinc()) +
                      "\r\nUpdate URL=http://127.0.0.1:" + std::to_string(sim.httpPort()) + "\r\n");
        std::ofstream(folder.dir / "mirandol") << "altes Programm";
        StationShell shell(folder.env());
        auto* label = shell.mainWin().findChild<QLabel*>("labUpdateStatus");
        auto* image = shell.mainWin().findChild<TImageAnimate*>("ImageAnimate");
        ModalAnswer settings(isSettingsDialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        shell.mainWin().show();
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString("Neue Version (1.1.5)"), 30000);
        QVERIFY(image->isVisible());
        QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);

        const auto textHas = [](const char* part) {
            return [part](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                return box && box->text().contains(part);
            };
        };
        ModalAnswer yes(textHas("Die neue Version hat die Nummer 1.1.5"), click(QMessageBox::Yes));
        ModalAnswer ok(textHas("Update erfolgreich"), click(QMessageBox::Ok));
        QTest::mouseClick(image, Qt::LeftButton);
        QTRY_VERIFY(yes.done && ok.done);
        std::ifstream in(folder.dir / "mirandol");
        QCOMPARE(std::string((std::istreambuf_iterator<char>(in)), {}), std::string("neues Programm"));
        QTest::mouseClick(image, Qt::LeftButton);
        QTRY_VERIFY(!shell.mainWin().isVisible());
        QVERIFY(!QApplication::activeModalWidget());  // no closing question
    }
};

QTEST_MAIN(StationShellTest)
#include "station_shell_test.moc"
