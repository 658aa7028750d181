// The issue page in the running station, offscreen: typing the holder's
// data, "Karte &ausstellen" against server-sim and device-sim, the box for a
// missing field, and "abbrechen" in the waiting window.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <functional>

#include "common/registry.h"
#include "devicesim/device_sim.h"
#include "modal_answer.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "testsupport/test_paths.h"

using namespace mirandol;
using namespace mirandol::testing;
namespace fs = std::filesystem;

class IssuePageTest : public QObject {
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
    void choose(const char* picker, const QString& text) {
        auto* combo = child<QComboBox>(picker);
        const int index = combo->findText(text);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

  private slots:
    void init() {
        dir = new testsupport::TempDir;
        serversim::ServerSimOptions so;
        so.https = false;
        server = new serversim::ServerSim(so);
        devicesim::DeviceSimOptions dso;
        dso.tcp = false;
        dso.mode = "bll4";
        device = new devicesim::DeviceSim(dso);
        setenv("ZORLINK32_PORTS", device->writePortMap(1, 1).c_str(), 1);
        fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"), *dir / "libZorlink32.so");
        std::ofstream(*dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=4\r\nDevice Port=1\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\n"
            << "SOAP Port=" << server->httpPort() << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server->pinc()) << "\r\n";
        const common::Registry registry(*dir / "user.ini", *dir / "machine.ini");
        shell = std::make_unique<StationShell>(
            MachineStationEnvironment(dir->path(), registry, kUnknownName));
        shell->mainWin().show();
        QTRY_VERIFY_WITH_TIMEOUT(shell->station().loggedIn(), 20000);
        QTRY_VERIFY(child<QComboBox>("cbLiKa")->count() > 0);
        // The page posts its person-field focus in a few steps of the event
        // loop; let them run before a test moves the focus itself.
        for (int turn = 0; turn < 8; ++turn) QCoreApplication::processEvents();
    }
    void cleanup() {
        shell->mainWin().closeWithoutQuestion();
        shell.reset();
        delete device;
        delete server;
        delete dir;
    }

    void typedNamesAndASale() {
        choose("cbLiKa", "Tageskarte");
        choose("cbReka", "Erwachsener");
        QCOMPARE(child<QLabel>("lPreis")->text(), QString("  62.50"));
        QCOMPARE(child<QLabel>("labValidTo")->text(), QString("Gültig bis"));
        QVERIFY(child<QLabel>("pTo")->text().endsWith(" 23:59:59"));
        auto* surname = child<QLineEdit>("eNACHNAME");
        QTest::keyClicks(surname, "O'Neill");
        QCOMPARE(surname->text(), QString("O´Neill"));
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        child<QComboBox>("eGESCHLECHT")->setCurrentIndex(1);
        device->command("carrier present 6 4711");

        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("pStatusText")->text(), QString("Tageskarte Erwachsener produziert"));
        QCOMPARE(child<QFrame>("pStatus")->palette().color(QPalette::Window), QColor(0xAA, 0xFF, 0xA4));
        QCOMPARE(child<QLabel>("sbPanel2")->text(), QString("nicht bestätigt: 0, vorbereitet: 0"));
        QVERIFY(!shell->waiting().isVisible());
        QVERIFY(shell->mainWin().centralWidget()->isEnabled());
        QVERIFY(child<QPushButton>("bFreigabe")->isEnabled());
        const auto tickets = server->tickets();
        QCOMPARE(QString::fromStdString(tickets.back()["nacn"].get<std::string>()), QString("O´Neill"));
        QCOMPARE(tickets.back()["gesc"].get<int>(), 2);
    }

    void missingSurnameIsNamedInABox() {
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        ModalAnswer box(isMessageBox, [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        QTRY_VERIFY(box.done);
        QCOMPARE(box.text, QString("Das Feld \"Familienname\" benötigt eine Eingabe!"));
        QTRY_COMPARE(shell->mainWin().focusWidget(), child<QLineEdit>("eNACHNAME"));
        QVERIFY(!shell->waiting().isVisible());
    }

    void abortInTheWaitingWindow() {
        choose("cbLiKa", "Saisonkarte");
        auto* deposit = child<QCheckBox>("chbDepot");
        QVERIFY(deposit->isEnabled());
        QTest::mouseClick(deposit, Qt::LeftButton);
        QCOMPARE(child<QLabel>("labValidTo")->text(), QString("Gültig bis max."));
        QTest::keyClicks(child<QLineEdit>("eNACHNAME"), "Berg");
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        ModalAnswer abort([this]() -> QWidget* { return shell->waiting().isVisible() ? &shell->waiting() : nullptr; },
                        [this](QWidget* w) {
                            QVERIFY(!shell->mainWin().centralWidget()->isEnabled());
                            QCOMPARE(w->findChild<QLabel*>("labKarteBitte")->text(),
                                     QString("Karte bitte zum Lesegerät halten"));
                            QTest::mouseClick(w->findChild<QPushButton*>("btnAbort"), Qt::LeftButton);
                        });
        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        QVERIFY(abort.done);
        QVERIFY(!shell->waiting().isVisible());
        QVERIFY(shell->mainWin().centralWidget()->isEnabled());
        QCOMPARE(child<QLabel>("pStatusText")->text(), QString());
        QCOMPARE(shell->station().deviceHandle(), -1);
        QVERIFY(server->tickets().size() == 3);  // only the profile's preset tickets
    }

    // "Vorproduktion", a "Stückzahl" that is no number, then two cards
    // through tNextCard; "Mirandol" leads back.
    void preProductionPage() {
        QTest::mouseClick(child<QPushButton>("btnWhitelist"), Qt::LeftButton);
        QVERIFY(child<QWidget>("tsWhitelist")->isVisible());
        QCOMPARE(shell->station().settings().Ansicht, 1);
        choose("cbLiKaWL", "Saisonkarte");
        QVERIFY(child<QComboBox>("cbSaisonWL")->count() > 0);
        auto* prod = child<QPushButton>("btnProd");
        QVERIFY(prod->isEnabled());
        auto* quantity = child<QLineEdit>("eStueck");
        QCOMPARE(quantity->text(), QString("1"));

        quantity->setText("x");
        QTest::mouseClick(prod, Qt::LeftButton);
        QCOMPARE(shell->mainWin().focusWidget(), quantity);
        QVERIFY(!shell->station().preProduction().running());

        quantity->setText("2");
        device->command("carrier present 6 5001");
        // The operator lays the next card on the reader when asked to.
        QTimer operatorHand;
        connect(&operatorHand, &QTimer::timeout, this, [this] {
            auto* prompt = shell->waiting().findChild<QLabel*>("labKarteBitte");
            if (prompt && prompt->text() == "Bitte die nächste Karte auflegen")
                device->command("carrier present 6 5002");
        });
        operatorHand.start(10);
        QTest::mouseClick(prod, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!shell->station().preProduction().running(), 30000);
        QCOMPARE(shell->station().preProduction().produced(), 2);
        const auto registered = server->whitelist();
        QCOMPARE(registered.size(), std::size_t(2));
        QCOMPARE(child<QLabel>("pStatusWL")->text(),
                 QString("Karte 6-5002 vorproduziert, Nr. %1").arg(registered.back()["lfdn"].get<int>()));
        QCOMPARE(child<QLabel>("pStatusWL")->palette().color(QPalette::Window), QColor(0xAA, 0xFF, 0xA4));
        QCOMPARE(child<QAbstractItemView>("sgWhitelist")->model()->rowCount(), 2);
        QVERIFY(!shell->waiting().isVisible());
        QVERIFY(shell->mainWin().centralWidget()->isEnabled());

        QTest::mouseClick(child<QPushButton>("btnMirandol"), Qt::LeftButton);
        QVERIFY(child<QWidget>("tsMirandol")->isVisible());
        QCOMPARE(shell->station().settings().Ansicht, 0);
    }
};

QTEST_MAIN(IssuePageTest)
#include "issue_page_test.moc"
