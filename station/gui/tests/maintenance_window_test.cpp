// The card maintenance in the running station, offscreen: the card
// information window, the search box with its default button, and the card
// buttons over the sales list against server-sim and device-sim.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "list_grid.h"
#include "lists/sales_list.h"
#include "modal_answer.h"
#include "selling_shell.h"
#include "win_read_info.h"

using namespace mirandol;
using namespace mirandol::testing;

namespace {

// Looks up the QLineEdit by object name anywhere below window and returns its current text. The
// modal handlers use it to capture values before they dismiss the window.
QString field(QWidget* window, const char* name) {
    return window->findChild<QLineEdit*>(name)->text();
}

}  // namespace

// Every slot except the read-info one gets a fresh SellingShell from init() and loses it in
// cleanup(), so sales and grid rows never carry over from one slot to the next.
class MaintenanceWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SellingShell> s;

    template <typename T>
    T* child(const char* name) {
        // Delegates to the shell's lookup, which ends the run with qFatal when no control of that
        // name and type exists.
        return s->child<T>(name);
    }
    // A day card for Eva Berg sold on card 6-`serial`; its row id.
    int64_t sell(const char* serial) {
        Station& station = s->shell->station();
        s->device.command(std::string("carrier present 6 ") + serial);
        station.issuePage().SelectCardType(issue::TariffPage::Issue, 0);
        child<QLineEdit>("eNACHNAME")->setText("Berg");
        child<QLineEdit>("eVORNAME")->setText("Eva");
        station.issuePage().bFreigabeClick();
        return station.issuePage().lastSaleId();
    }
    // Reads stat straight from the store rather than from the grid, so the tests can check the
    // stored state apart from what the status column shows. The id must belong to an existing
    // sale, since the found sale is dereferenced.
    int stat(int64_t id) { return s->shell->station().store().FindSaleById(id)->stat; }
    QTableView& grid() { return s->shell->mainWin().salesGrid(); }
    QString statusCell(int row) {
        // Returns the display text of the status column in the given grid row, as the model
        // renders it.
        return grid().model()->index(row, lists::scStatus).data().toString();
    }

  private slots:
    // Runs without a shell, because init() skips this slot by name. The second setFields carries
    // only a status, and the card id from the first call must survive it, so fields left empty in
    // a later set do not overwrite earlier ones.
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
        // The window must be exposed before focus can be checked. QTRY_COMPARE then polls until
        // the default close button holds the focus, and Escape must hide the window.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(QApplication::focusWidget(), close);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void init() {
        // The compared name must match the slot name exactly; otherwise init would build a full
        // shell for that slot too.
        if (QString(QTest::currentTestFunction()) == "readInfoWindowKeepsWhatASearchLeavesOut")
            return;
        s = std::make_unique<SellingShell>();
        QVERIFY(s->WaitUntilReady());
    }
    // Destroying the shell closes the main window without the closing question and drops the
    // station before the simulators it talks to.
    void cleanup() { s.reset(); }

    // "Suchen" is the default button while the box has the focus, so Enter
    // there searches; the window shows what the server knows.
    void searchWithEnter() {
        auto* box = child<QLineEdit>("eBarcode");
        auto* search = child<QPushButton>("btnSearch");
        box->setFocus();
        QTRY_VERIFY(search->isDefault());
        QTest::keyClicks(box, "4600017");
        QString cardId, status;
        // The handler is armed before Return is pressed because the info window runs its own event
        // loop. The fields are captured inside that loop, and Escape closes the window.
        ModalAnswer info(named("WinReadInfo"), [&](QWidget* w) {
            cardId = field(w, "eKartenID");
            status = field(w, "eStatus");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(info.done);
        QCOMPARE(cardId, QString("AI-x-10234-4600017"));
        QCOMPARE(status, QString("produziert / aktiviert"));
        // After a successful search the box is cleared, and the filter label records the serial
        // that was searched for.
        QCOMPARE(box->text(), QString());
        QCOMPARE(child<QLabel>("labFilter")->text(), QString("Filter: Seriennummer = 4600017"));

        // Once the focus leaves the box, Suchen must lose the default-button role.
        child<QPushButton>("btnRead")->setFocus();
        QTRY_VERIFY(!search->isDefault());
    }

    void unknownCodeLeavesItSelected() {
        auto* box = child<QLineEdit>("eBarcode");
        QTest::keyClicks(box, "XYZ");
        ModalAnswer error(isMessageBox, [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
        QTest::mouseClick(child<QPushButton>("btnSearch"), Qt::LeftButton);
        QTRY_VERIFY(error.done);
        QCOMPARE(error.text, QString("Fehler -30 bei der Abfrage: Kein Ticket zum Code XYZ"));
        // After a failed search the typed code stays in the box, fully selected, and the filter
        // falls back to all data.
        QCOMPARE(box->selectedText(), QString("XYZ"));
        QCOMPARE(child<QLabel>("labFilter")->text(), QString("Filter: Alle Daten"));
    }

    // "Karte stornieren" on a sold card: the warning question, then the card
    // is wiped and the sale cancelled.
    void cancelThroughTheButton() {
        // The test expects stat 2 for a fresh sale, 3 after cancelling and 4 after blocking,
        // alongside the status texts checked below.
        const int64_t id = sell("1001");
        QCOMPARE(stat(id), 2);

        // Yes is clicked from inside the question's own loop. The card wipe and the cancellation
        // follow after the box closes, which is why stat is polled with QTRY.
        ModalAnswer question(isMessageBox, click(QMessageBox::Yes));
        QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(question.done);
        QCOMPARE(question.icon, QMessageBox::Warning);
        QVERIFY(question.text.startsWith("Wollen Sie die Karte mit der Seriennummer "));
        QVERIFY(question.text.endsWith(QStringLiteral(
            " wirklich stornieren?\nDer Vorgang kann nicht rückgängig gemacht werden!")));
        QTRY_COMPARE(stat(id), 3);
        QCOMPARE(statusCell(grid().currentIndex().row()), QString("storniert"));
        // Once the cancellation has finished, the waiting window is hidden and the central widget
        // is enabled again.
        QVERIFY(!s->shell->waiting().isVisible());
        QVERIFY(s->shell->mainWin().centralWidget()->isEnabled());
    }

    // "Karte lesen" selects the card's row; "Karte sperren" blocks that sale,
    // and the button then offers to release it.
    void readThenBlockTheCardsRow() {
        // After two sales the newer one is current at row 0. Reading card 1001 must move the
        // selection to row 1, which proves that the read selects by card.
        const int64_t older = sell("1001");
        sell("2002");
        QCOMPARE(grid().currentIndex().row(), 0);
        s->device.command("carrier present 6 1001");
        QTest::mouseClick(child<QPushButton>("btnRead"), Qt::LeftButton);
        QTRY_COMPARE(grid().currentIndex().row(), 1);

        auto* block = child<QPushButton>("btnBlock");
        QCOMPARE(block->text(), QString("Karte sperren"));
        QTest::mouseClick(block, Qt::LeftButton);
        // Blocking acts at once: stat and the status cell change without waiting, the selection
        // stays on row 1, the button text toggles and reproduction is disabled for the blocked
        // sale.
        QCOMPARE(stat(older), 4);
        QCOMPARE(statusCell(1), QString("gesperrt"));
        QCOMPARE(grid().currentIndex().row(), 1);
        QCOMPARE(block->text(), QString("Karte freigeben"));
        QVERIFY(!child<QPushButton>("btnReproduce")->isEnabled());

        // A second click on the same button releases the sale, and stat returns to 2.
        QTest::mouseClick(block, Qt::LeftButton);
        QCOMPARE(stat(older), 2);
        QCOMPARE(statusCell(1), QString("produziert"));
        QCOMPARE(block->text(), QString("Karte sperren"));
    }
};

QTEST_MAIN(MaintenanceWindowTest)
#include "maintenance_window_test.moc"
