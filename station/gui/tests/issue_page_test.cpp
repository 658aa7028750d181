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

#include "modal_answer.h"
#include "selling_shell.h"

using namespace mirandol;
using namespace mirandol::testing;

// Each slot gets a new SellingShell in init and drops it in cleanup, so no sale, page, device or
// server state carries over from one test to the next.
class IssuePageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SellingShell> s;

    // The tests use the result without a null check, so the object name must match the widget's
    // objectName exactly.
    template <typename T>
    T* child(const char* name) {
        return s->child<T>(name);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to make the page react as it would to an operator's pick.
    void choose(const char* picker, const QString& text) {
        auto* combo = child<QComboBox>(picker);
        const int index = combo->findText(text);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

  private slots:
    void init() {
        s = std::make_unique<SellingShell>();
        // No widget is touched before WaitUntilReady succeeds; if it fails, the slot stops here.
        QVERIFY(s->WaitUntilReady());
    }
    void cleanup() { s.reset(); }

    void typedNamesAndASale() {
        // Tariff and reduction together set the price and the validity shown; the price label
        // carries two leading spaces, so the comparison includes them.
        choose("cbLiKa", "Tageskarte");
        choose("cbReka", "Erwachsener");
        QCOMPARE(child<QLabel>("lPreis")->text(), QString("  62.50"));
        QCOMPARE(child<QLabel>("labValidTo")->text(), QString("Gültig bis"));
        QVERIFY(child<QLabel>("pTo")->text().endsWith(" 23:59:59"));
        auto* surname = child<QLineEdit>("eNACHNAME");
        QTest::keyClicks(surname, "O'Neill");
        // keyClicks types the plain apostrophe and the field holds an acute accent instead; the
        // ticket checked below carries the same replaced character to the server.
        QCOMPARE(surname->text(), QString("O´Neill"));
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        child<QComboBox>("eGESCHLECHT")->setCurrentIndex(1);
        // A card lies on the simulated reader before the click, so the issue has finished when the
        // click returns, as the checks right after it expect.
        s->device.command("carrier present 6 4711");

        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("pStatusText")->text(),
                 QString("Tageskarte Erwachsener produziert"));
        // The status frame takes the light green 0xAA, 0xFF, 0xA4, the same 170, 255, 164 the
        // sales grid uses for produced sales.
        QCOMPARE(child<QFrame>("pStatus")->palette().color(QPalette::Window),
                 QColor(0xAA, 0xFF, 0xA4));
        QCOMPARE(child<QLabel>("sbPanel2")->text(), QString("nicht bestätigt: 0, vorbereitet: 0"));
        // After a finished issue, the waiting window is hidden and the main window and the issue
        // button can be used again.
        QVERIFY(!s->shell->waiting().isVisible());
        QVERIFY(s->shell->mainWin().centralWidget()->isEnabled());
        QVERIFY(child<QPushButton>("bFreigabe")->isEnabled());
        const auto tickets = s->server.tickets();
        QCOMPARE(QString::fromStdString(tickets.back()["nacn"].get<std::string>()),
                 QString("O´Neill"));
        // Gender index 1 in the combo box reaches the server as gesc 2.
        QCOMPARE(tickets.back()["gesc"].get<int>(), 2);
    }

    // Only the first name is typed, so the issue stops at checking the fields, before any card or
    // device work.
    void missingSurnameIsNamedInABox() {
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        // Set up before the click so that it can accept the box as soon as it appears.
        ModalAnswer box(isMessageBox, [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        QTRY_VERIFY(box.done);
        QCOMPARE(box.text, QString("Das Feld \"Familienname\" benötigt eine Eingabe!"));
        // QTRY waits because the focus reaches the empty surname field through the event loop,
        // after the box is gone.
        QTRY_COMPARE(s->shell->mainWin().focusWidget(), child<QLineEdit>("eNACHNAME"));
        QVERIFY(!s->shell->waiting().isVisible());
    }

    // No card is laid on the reader here, so the issue waits in the waiting window until it is
    // aborted.
    void abortInTheWaitingWindow() {
        choose("cbLiKa", "Saisonkarte");
        auto* deposit = child<QCheckBox>("chbDepot");
        QVERIFY(deposit->isEnabled());
        QTest::mouseClick(deposit, Qt::LeftButton);
        // With the deposit checked, the validity caption becomes an upper limit.
        QCOMPARE(child<QLabel>("labValidTo")->text(), QString("Gültig bis max."));
        QTest::keyClicks(child<QLineEdit>("eNACHNAME"), "Berg");
        QTest::keyClicks(child<QLineEdit>("eVORNAME"), "Eva");
        // The finder returns the waiting window only while it is visible, so the answer runs
        // during the wait, while the main window is still disabled.
        ModalAnswer abort(
            [this]() -> QWidget* {
                return s->shell->waiting().isVisible() ? &s->shell->waiting() : nullptr;
            },
            [this](QWidget* w) {
                QVERIFY(!s->shell->mainWin().centralWidget()->isEnabled());
                QCOMPARE(w->findChild<QLabel*>("labKarteBitte")->text(),
                         QString("Karte bitte zum Lesegerät halten"));
                QTest::mouseClick(w->findChild<QPushButton*>("btnAbort"), Qt::LeftButton);
            });
        QTest::mouseClick(child<QPushButton>("bFreigabe"), Qt::LeftButton);
        // Checked at once, with no retry: the answer must have run before the click returned.
        QVERIFY(abort.done);
        QVERIFY(!s->shell->waiting().isVisible());
        QVERIFY(s->shell->mainWin().centralWidget()->isEnabled());
        // An aborted issue leaves no status text, leaves the device handle at -1 and sends no
        // ticket: the server holds only the three tickets it started with.
        QCOMPARE(child<QLabel>("pStatusText")->text(), QString());
        QCOMPARE(s->shell->station().deviceHandle(), -1);
        QVERIFY(s->server.tickets().size() == 3);  // only the profile's preset tickets
    }

    // "Vorproduktion", a "Stückzahl" that is no number, then two cards
    // through tNextCard; "Mirandol" leads back.
    void preProductionPage() {
        // Switching pages also changes the stored view setting: Ansicht 1 here, 0 back on the main
        // page below.
        QTest::mouseClick(child<QPushButton>("btnWhitelist"), Qt::LeftButton);
        QVERIFY(child<QWidget>("tsWhitelist")->isVisible());
        QCOMPARE(s->shell->station().settings().Ansicht, 1);
        choose("cbLiKaWL", "Saisonkarte");
        QVERIFY(child<QComboBox>("cbSaisonWL")->count() > 0);
        auto* prod = child<QPushButton>("btnProd");
        QVERIFY(prod->isEnabled());
        auto* quantity = child<QLineEdit>("eStueck");
        QCOMPARE(quantity->text(), QString("1"));

        // A quantity that is no number moves focus back to the field and starts no run.
        quantity->setText("x");
        QTest::mouseClick(prod, Qt::LeftButton);
        QCOMPARE(s->shell->mainWin().focusWidget(), quantity);
        QVERIFY(!s->shell->station().preProduction().running());

        quantity->setText("2");
        // The first card lies ready; the timer lays the second only once the prompt asks for the
        // next card, so the run has to wait between the two cards.
        s->device.command("carrier present 6 5001");
        // The operator lays the next card on the reader when asked to.
        QTimer operatorHand;
        connect(&operatorHand, &QTimer::timeout, this, [this] {
            auto* prompt = s->shell->waiting().findChild<QLabel*>("labKarteBitte");
            if (prompt && prompt->text() == "Bitte die nächste Karte auflegen")
                s->device.command("carrier present 6 5002");
        });
        // Polls every 10 ms; being a local, the timer stops when the slot returns, before cleanup
        // resets the shell its lambda uses.
        operatorHand.start(10);
        QTest::mouseClick(prod, Qt::LeftButton);
        // Up to 30 s for both cards; the run counts as over once running() turns false.
        QTRY_VERIFY_WITH_TIMEOUT(!s->shell->station().preProduction().running(), 30000);
        QCOMPARE(s->shell->station().preProduction().produced(), 2);
        const auto registered = s->server.whitelist();
        QCOMPARE(registered.size(), std::size_t(2));
        // The status names the last card, 6-5002, with the lfdn the server gave it.
        QCOMPARE(child<QLabel>("pStatusWL")->text(),
                 QString("Karte 6-5002 vorproduziert, Nr. %1").arg(registered.back()["lfdn"].get<int>()));
        QCOMPARE(child<QLabel>("pStatusWL")->palette().color(QPalette::Window), QColor(0xAA, 0xFF, 0xA4));
        QCOMPARE(child<QAbstractItemView>("sgWhitelist")->model()->rowCount(), 2);
        QVERIFY(!s->shell->waiting().isVisible());
        QVERIFY(s->shell->mainWin().centralWidget()->isEnabled());

        // Going back restores the main page and Ansicht 0.
        QTest::mouseClick(child<QPushButton>("btnMirandol"), Qt::LeftButton);
        QVERIFY(child<QWidget>("tsMirandol")->isVisible());
        QCOMPARE(s->shell->station().settings().Ansicht, 0);
    }
};

QTEST_MAIN(IssuePageTest)
#include "issue_page_test.moc"
