/*
 * Checks the settings dialog TWinStandort on its own, with no running station. It covers the
 * device type list and the codes stored behind each entry, and which parameter page and fields
 * each type enables. It also covers the digit-only number fields, the authentication check box,
 * and values given to setValues coming back out of values(). Each slot builds its own dialog. find
 * stops the run with qFatal when a named widget is missing, so a renamed control shows up as a
 * clear message rather than a null pointer.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "win_standort.h"

using namespace mirandol;

class WinStandortTest : public QObject {
    Q_OBJECT

    template <typename W>
    W* find(QWidget& w, const char* name) {
        auto* child = w.findChild<W*>(name);
        if (!child) qFatal("no widget %s", name);
        return child;
    }

    // Selects the entry by its visible text. findText gives -1 for a name not in the list, which
    // clears the selection.
    void choose(TWinStandort& dialog, const QString& typeName) {
        auto* list = find<QComboBox>(dialog, "cbDeviceTyp");
        list->setCurrentIndex(list->findText(typeName));
    }

private slots:
    // Entries must appear in this fixed order with the device codes held as item data; for
    // example, Windowsdrucker carries 20.
    void deviceTypesInOrder() {
        TWinStandort dialog;
        auto* list = find<QComboBox>(dialog, "cbDeviceTyp");
        QStringList names;
        QList<int> codes;
        for (int i = 0; i < list->count(); ++i) {
            names << list->itemText(i);
            codes << list->itemData(i).toInt();
        }
        QCOMPARE(names, QStringList({"Readomat V2i", "Readomat.Gate Wall/Desk", "Inkora Lite OPOS",
                                     "Inkora Max", "Windowsdrucker"}));
        QCOMPARE(codes, QList<int>({4, 15, 2, 11, 20}));
        QCOMPARE(dialog.windowTitle(), QString("Login"));
    }

    // Each row gives a type, the expected page of pcParams, the port label text, and whether the
    // port field, both intensity fields, and the print button with eX are enabled.
    void deviceTypeSwitchesPages_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("portLabel");
        QTest::addColumn<bool>("portEnabled");
        QTest::addColumn<bool>("intensityEnabled");
        QTest::addColumn<bool>("printerEnabled");
        QTest::newRow("windows printer") << "Windowsdrucker" << "tsPrinter" << "USB Port" << false << false << true;
        QTest::newRow("inkora lite") << "Inkora Lite OPOS" << "tsDevice" << "COM Port" << true << true << false;
        QTest::newRow("inkora max") << "Inkora Max" << "tsDevice" << "USB Port" << true << true << false;
        QTest::newRow("readomat") << "Readomat V2i" << "tsDevice" << "COM Port" << true << false << false;
    }

    void deviceTypeSwitchesPages() {
        QFETCH(QString, type);
        QFETCH(QString, page);
        QFETCH(QString, portLabel);
        QFETCH(bool, portEnabled);
        QFETCH(bool, intensityEnabled);
        QFETCH(bool, printerEnabled);
        TWinStandort dialog;
        dialog.show();
        choose(dialog, type);
        QCOMPARE(find<QStackedWidget>(dialog, "pcParams")->currentWidget()->objectName(), page);
        QCOMPARE(find<QLabel>(dialog, "labPort")->text(), portLabel);
        QCOMPARE(find<QLineEdit>(dialog, "eCOM")->isEnabled(), portEnabled);
        QCOMPARE(find<QLineEdit>(dialog, "eEInt")->isEnabled(), intensityEnabled);
        QCOMPARE(find<QLineEdit>(dialog, "ePInt")->isEnabled(), intensityEnabled);
        QCOMPARE(find<QPushButton>(dialog, "btnPrint")->isEnabled(), printerEnabled);
        QCOMPARE(find<QLineEdit>(dialog, "eX")->isEnabled(), printerEnabled);
    }

    void numberFieldsTakeDigitsOnly() {
        TWinStandort dialog;
        dialog.show();
        // Each number field drops the letter typed among the digits, and Backspace removes the
        // last digit.
        for (const char* name : {"eQLID", "eSOAPPort", "ePINC"}) {
            auto* edit = find<QLineEdit>(dialog, name);
            edit->setFocus();
            QTest::keyClicks(edit, "12a3");
            QCOMPARE(edit->text(), QString("123"));
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), QString("12"));
        }
    }

    void authEnablesUserFields() {
        TWinStandort dialog;
        SettingsDialogValues v;
        // With updateAuth false the user field starts disabled, and clicking cbAuth enables both
        // the user and the password field.
        v.updateAuth = false;
        dialog.setValues(v, {});
        dialog.show();
        auto* user = find<QLineEdit>(dialog, "eAuthUser");
        QVERIFY(!user->isEnabled());
        find<QCheckBox>(dialog, "cbAuth")->click();
        QVERIFY(user->isEnabled());
        QVERIFY(find<QLineEdit>(dialog, "eAuthPass")->isEnabled());
    }

    // Values given to setValues come back unchanged from values(), and the QLID field takes the
    // focus once the dialog is exposed.
    void valuesRoundTripAndFocus() {
        TWinStandort dialog;
        SettingsDialogValues v;
        v.soapUrl = "server.example";
        v.soapPort = "8443";
        v.qlid = "4711";
        v.pin = "1234";
        v.deviceType = 11;
        v.printer = "B";
        v.port = "2";
        v.filterDate = false;
        // Printer names are listed sorted, so A comes first although it was passed last.
        dialog.setValues(v, {"C", "B", "A"});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(QApplication::focusWidget(), find<QLineEdit>(dialog, "eQLID"));
        const SettingsDialogValues back = dialog.values();
        QCOMPARE(QString::fromStdString(back.soapUrl), QString("server.example"));
        QCOMPARE(QString::fromStdString(back.pin), QString("1234"));
        QCOMPARE(back.deviceType, 11);
        QCOMPARE(QString::fromStdString(back.printer), QString("B"));
        QCOMPARE(back.filterDate, false);
        auto* printers = find<QComboBox>(dialog, "cbDrucker");
        QCOMPARE(printers->itemText(0), QString("A"));

        // Sorted by name whatever the case.
        v.printer = "C";
        // Sorting ignores case, so lowercase b lands between A and C.
        dialog.setValues(v, {"b", "C", "A"});
        QCOMPARE(printers->itemText(1), QString("b"));

        // A printer the system does not list is kept.
        v.printer = "/srv/tickets.pdf";
        // The chosen printer is missing from the system list, yet values() still returns it.
        dialog.setValues(v, {"C", "B", "A"});
        QCOMPARE(QString::fromStdString(dialog.values().printer), QString("/srv/tickets.pdf"));
    }
};

QTEST_MAIN(WinStandortTest)
#include "win_standort_test.moc"
