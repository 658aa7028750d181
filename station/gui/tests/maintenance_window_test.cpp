// The card maintenance in the running station, offscreen: the card
// information window, the search box with its default button, and the card
// buttons against server-sim and device-sim.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <functional>

#include "common/registry.h"
#include "devicesim/device_sim.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "testsupport/test_paths.h"
#include "win_read_info.h"

using namespace mirandol;
namespace fs = std::filesystem;

namespace {

// Runs `act` on the active modal window once `match` accepts it, from
// inside whatever event loop runs then.
class WhenModal : public QObject {
  public:
    WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act)
        : match_(std::move(match)), act_(std::move(act)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !match_(w)) return;
            timer_.stop();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                text = box->text();
                icon = box->icon();
            }
            act_(w);
            done = true;
        });
        timer_.start(20);
    }
    bool done = false;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

  private:
    QTimer timer_;
    std::function<bool(QWidget*)> match_;
    std::function<void(QWidget*)> act_;
};

bool isBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) != nullptr;
}
bool isReadInfo(QWidget* w) {
    return w->objectName() == "WinReadInfo";
}
QString field(QWidget* window, const char* name) {
    return window->findChild<QLineEdit*>(name)->text();
}

}  // namespace

class MaintenanceWindowTest : public QObject {
    Q_OBJECT
    testsupport::TempDir* dir = nullptr;
    serversim::ServerSim* server = nullptr;
    devicesim::DeviceSim* device = nullptr;
    std::unique_ptr<StationShell> shell;

    template <typename T>
    T* child(const char* name) {
        T* w = shell->mainWin().findChild<T*>(name);
        if (!w) qFatal("no %s", name);
        return w;
    }

  private slots:
    void readInfoWindowKeepsWhatASearchLeavesOut() {
        TWinReadInfo window;
        QCOMPARE(window.windowTitle(), QString("Karteninfo"));
        maintenance::CardInfoFields first;
        first.eKartenID = "6-1001";
        first.eName = "Eva Berg";
        window.setFields(first);
        maintenance::CardInfoFields second;
        second.eStatus = "gesperrt";
        window.setFields(second);
        QCOMPARE(field(&window, "eKartenID"), QString("6-1001"));
        QCOMPARE(field(&window, "eStatus"), QString("gesperrt"));
        QVERIFY(window.findChild<QLineEdit*>("eProd")->isReadOnly());

        auto* close = window.findChild<QPushButton*>("btnClose");
        QCOMPARE(close->text(), QString("Schliessen"));
        QVERIFY(close->isDefault());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(QApplication::focusWidget(), close);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void init() {
        if (QString(QTest::currentTestFunction()) == "readInfoWindowKeepsWhatASearchLeavesOut")
            return;
        dir = new testsupport::TempDir;
        serversim::ServerSimOptions so;
        so.https = false;
        server = new serversim::ServerSim(so);
        devicesim::DeviceSimOptions dso;
        dso.tcp = false;
        dso.mode = "bll4";
        device = new devicesim::DeviceSim(dso);
        setenv("ZORLINK32_PORTS", device->writePortMap(1, 1).c_str(), 1);
        fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"),
                           *dir / "libZorlink32.so");
        std::ofstream(*dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=4\r\nDevice Port=1\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\n"
            << "SOAP Port=" << server->httpPort() << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server->pinc()) << "\r\n";
        const common::Registry registry(*dir / "user.ini", *dir / "machine.ini");
        shell = std::make_unique<StationShell>(
            MachineStationEnvironment(dir->path(), registry, kUnknownName));
        shell->mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(shell->station().loggedIn(), 20000);
    }
    void cleanup() {
        if (!shell) return;
        shell->mainWin().closeWithoutQuestion();
        shell.reset();
        delete device;
        delete server;
        delete dir;
    }

    // "Suchen" is the default button while the box has the focus, so Enter
    // there searches; the window shows what the server knows.
    void searchWithEnter() {
        auto* box = child<QLineEdit>("eBarcode");
        auto* search = child<QPushButton>("btnSearch");
        box->setFocus();
        QTRY_VERIFY(search->isDefault());
        QTest::keyClicks(box, "4600017");
        QString cardId, status;
        WhenModal info(isReadInfo, [&](QWidget* w) {
            cardId = field(w, "eKartenID");
            status = field(w, "eStatus");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(info.done);
        QCOMPARE(cardId, QString("AI-x-10234-4600017"));
        QCOMPARE(status, QString("produziert / aktiviert"));
        QCOMPARE(box->text(), QString());

        child<QPushButton>("btnRead")->setFocus();
        QTRY_VERIFY(!search->isDefault());
    }

    void unknownCodeLeavesItSelected() {
        auto* box = child<QLineEdit>("eBarcode");
        QTest::keyClicks(box, "XYZ");
        WhenModal error(isBox, [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
        QTest::mouseClick(child<QPushButton>("btnSearch"), Qt::LeftButton);
        QTRY_VERIFY(error.done);
        QCOMPARE(error.text, QString("Fehler -30 bei der Abfrage: Kein Ticket zum Code XYZ"));
        QCOMPARE(box->selectedText(), QString("XYZ"));
    }

    // "Karte stornieren" on a sold card: the warning question, then the card
    // is wiped and the sale cancelled.
    void cancelThroughTheButton() {
        Station& station = shell->station();
        device->command("carrier present 6 1001");
        station.issuePage().SelectCardType(issue::TariffPage::Issue, 0);
        QTest::keyClicks(child<QLineEdit>("eNACHNAME"), "Berg");
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        station.issuePage().bFreigabeClick();
        const int64_t id = station.issuePage().lastSaleId();
        QCOMPARE(station.store().FindSaleById(id)->stat, 2);

        WhenModal question(isBox, [](QWidget* w) {
            static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
        });
        QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(question.done);
        QCOMPARE(question.icon, QMessageBox::Warning);
        QVERIFY(question.text.startsWith("Wollen Sie die Karte mit der Seriennummer "));
        QVERIFY(question.text.endsWith(
            QStringLiteral(" wirklich stornieren?\nDer Vorgang kann nicht rückgängig gemacht werden!")));
        QTRY_COMPARE(station.store().FindSaleById(id)->stat, 3);
        QVERIFY(!shell->waiting().isVisible());
        QVERIFY(shell->mainWin().centralWidget()->isEnabled());
    }
};

QTEST_MAIN(MaintenanceWindowTest)
#include "maintenance_window_test.moc"
