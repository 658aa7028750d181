/*
 * Tests the main window on its own, without a station: the version text, the status bar panels,
 * the page switching, the status panel's copy menu and the question before closing. Message boxes
 * are answered from a zero-delay timer, which fires once the box's own event loop runs, so the
 * close call that opened the box can return. A window disabled for a card operation neither closes
 * nor asks, and a closing without a question opens no box.
 */
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include "main_win.h"
#include "version_text.h"

using namespace mirandol;

class MainWinTest : public QObject {
    Q_OBJECT

    // Answers the next message box with `button` once it appears.
    void answerMessageBox(QMessageBox::StandardButton button, QString* seenText) {
        // The timer fires inside the box's modal loop; QTRY waits until the box is the active
        // modal widget before clicking its button.
        QTimer::singleShot(0, this, [=] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            *seenText = box->text();
            box->button(button)->click();
        });
    }

private slots:
    void versionText() {
        // Minor and release digits follow the dot: 1, 1, 4 gives "1.14".
        QCOMPARE(VersionText(1, 1, 4), QString("1.14"));
        QCOMPARE(ProgramVersionText(), QString("1.14"));
    }

    void statusBarPanels() {
        TMainWin win;
        win.showDeviceType("<unbekannt>");
        win.showStatus("Fehler -5");
        auto* panel0 = win.findChild<QLabel*>("sbPanel0");
        auto* panel1 = win.findChild<QLabel*>("sbPanel1");
        QCOMPARE(panel0->text(), QString("Gerätetyp: <unbekannt>"));
        QCOMPARE(panel1->text(), QString("Status: Fehler -5"));
    }

    void pagesSwitchWithButtons() {
        TMainWin win;
        // Each page has its own button set, so pcMain and pcButtons switch together.
        win.showPage(1);
        QCOMPARE(win.findChild<QStackedWidget*>("pcMain")->currentWidget()->objectName(), QString("tsWhitelist"));
        QCOMPARE(win.findChild<QStackedWidget*>("pcButtons")->currentWidget()->objectName(),
                 QString("tsWhitelistButtons"));
        win.showPage(0);
        QCOMPARE(win.currentPage(), 0);
        QVERIFY(!win.findChild<QPushButton*>("bFreigabe")->isEnabled());
    }

    void statusPanelCopyMenu() {
        TMainWin win;
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto* panel = win.findChild<QWidget*>("pStatus");
        auto* menu = win.findChild<QMenu*>("mCopyMenu");
        QTest::mouseClick(panel, Qt::RightButton);
        // With no status text, the right click opens no menu.
        QVERIFY(!menu->isVisible());

        win.setStatusPanelText("Fehler -12 beim Drucken");
        QTest::mouseClick(panel, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QString("Text kopieren"));
        menu->actions().first()->trigger();
        // The copied text ends with CR LF.
        QCOMPARE(QApplication::clipboard()->text(), QString("Fehler -12 beim Drucken\r\n"));
    }

    void closingAsksFirst() {
        TMainWin win;
        win.show();
        // Disabled while a card operation runs: it neither closes nor asks.
        win.setInteractionEnabled(false);
        QVERIFY(!win.close());
        QVERIFY(win.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        win.setInteractionEnabled(true);

        QString asked;
        // The answer is set up before close(), whose question box blocks until the timer answers
        // it.
        answerMessageBox(QMessageBox::No, &asked);
        QVERIFY(!win.close());
        QCOMPARE(asked, QString("Wollen Sie das Programm beenden ?"));
        QVERIFY(win.isVisible());

        answerMessageBox(QMessageBox::Yes, &asked);
        QSignalSpy closing(&win, &TMainWin::closing);
        QVERIFY(win.close());
        // A confirmed close emits closing once.
        QCOMPARE(closing.count(), 1);
    }

    void fatalCloseDoesNotAsk() {
        TMainWin win;
        win.show();
        win.closeWithoutQuestion();
        QVERIFY(!win.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(MainWinTest)
#include "main_win_test.moc"
