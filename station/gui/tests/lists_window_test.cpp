// The sales list and the pre-production list in the main window, offscreen:
// the grids, the filter dialog, the buttons, the copy menu and the report
// preview, over a store made with the sqlite3 program.
#include <QClipboard>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include "list_grid.h"
#include "lists_presenter.h"
#include "main_win.h"
#include "modal_answer.h"
#include "report/layout_file.h"
#include "testsupport/child_process.h"
#include "testsupport/modal_dialogs.h"
#include "testsupport/test_paths.h"
#include "win_report_preview.h"

using namespace mirandol;
using namespace mirandol::testing;
namespace fs = std::filesystem;

namespace {

// Sale n of status n (0..7) on 29 February to 2 March 2016, the surname of
// the third one written by the Windows program ("M\xFCller").
std::string salesOfEveryStatus() {
    // Builds one INSERT with eight rows, one for each status 0..7; the sale of status n gets srnr
    // 500+n and the time 1n:00:00 on its day, e.g. status 2 gives srnr 502 at 2016-03-01 12:00:00.
    std::string sql =
        "INSERT INTO verkauf (qlid,prod,srnr,stat,tznr,tpnr,lika,reka,vorn,nacn,chid,"
        "kcnr,gsnr,kanr,lfnr,mdid,fdat,tdat,prei,depf) VALUES ";
    // Status 0 on 29 February, 1 to 5 on 1 March and 6 and 7 on 2 March; the filter test below
    // counts on five sales of 1 March.
    const char* days[] = {"2016-02-29", "2016-03-01", "2016-03-01", "2016-03-01",
                          "2016-03-01", "2016-03-01", "2016-03-02", "2016-03-02"};
    for (int stat = 0; stat <= 7; ++stat) {
        // Status 2's surname goes in as raw bytes cast to text rather than as UTF-8; status 4's is
        // written as UTF-8 bytes and reads back as "Hans-Mühl".
        const std::string nacn = stat == 2   ? "cast(X'4DFC6C6C6572' as text)"
                                 : stat == 4 ? "'Hans-M\xC3\xBChl'"
                                             : "'Kunde" + std::to_string(stat) + "'";
        // A comma precedes every row but the first. Every row has qlid 7, tznr 3, tpnr 1, chid 7,
        // kcnr '04AB', an empty mdid, price 10 and validity 1 to 7 March 2016.
        sql += std::string(stat ? "," : "") + "(7,'" + days[stat] + " 1" + std::to_string(stat) +
               ":00:00'," + std::to_string(500 + stat) + "," + std::to_string(stat) +
               ",3,1,'Lika','Reka','Eva'," + nacn +
               ",7,'04AB',4711,5,9,'','2016-03-01 00:00:00',"
               "'2016-03-07 23:59:00',10,-1)";
    }
    // The closing semicolon ends the single statement that sqlite3 runs after the CREATE
    // statements.
    return sql + ";";
}

// A throwaway station: a temporary directory, a database made there by the sqlite3 program, the
// store opened on it, a main window and its presenter. Members are destroyed in reverse order, so
// lists goes first, before the presenter and the store it was built with; dir is built before
// store opens its path.
struct Station {
    testsupport::TempDir dir;
    store::SalesStore store;
    TMainWin window;
    ListsPresenter presenter{window};
    int deviceType = 4;
    std::unique_ptr<lists::SalesLists> lists;

    // The table definitions and the test's inserts go to the sqlite3 program as one script, before
    // the store opens the file.
    explicit Station(const std::string& inserts) {
        testsupport::runProgram("/usr/bin/sqlite3", {(dir / "Mirandol.db3").string()}, {},
                                std::string(store::kCreateVerkauf) + store::kCreateWhitelist +
                                    inserts);
        store.OpenSalesStore(dir.path());
        // Status changes reported by the store go to the current lists; the listener dereferences
        // lists, so it relies on open() having run before any status change.
        store.SetStatusListener(
            [this](std::int64_t id, std::int32_t s) { lists->SaleStatusChanged(id, s); });
    }
    // Type 4 gives the nine-column card list and type 20 the seven-column list, as the tests below
    // show.
    lists::SalesLists& open(int type = 4) {
        deviceType = type;
        // The context's callbacks are read by the lists, and deviceType is read through this
        // pointer; the tariff names map tznr 3 to "Saisonkarte" and tpnr 1 to "Kind", which the
        // whitelist grid shows.
        lists = std::make_unique<lists::SalesLists>(
            store, presenter,
            lists::ListsContext{[] { return 7; }, [this] { return deviceType; },
                                [] {
                                    return lists::TariffNames{{{3, "Saisonkarte"}}, {{1, "Kind"}}};
                                }});
        // With a comma separator the price 10 appears as "10,00".
        lists->SetDecimalSeparator(',');
        // The presenter is bound before the window is shown, so the grids exist when the tests
        // look them up.
        presenter.bind(*lists);
        window.show();
        return *lists;
    }
    // Without a name this gives the sales grid; the whitelist grid is "sgWhitelist".
    QTableView* grid(const char* name = "sgData") { return window.findChild<QTableView*>(name); }
    QString cell(int row, int column, int role = Qt::DisplayRole) {
        return grid()->model()->index(row, column).data(role).toString();
    }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(name); }
    QString label() { return window.findChild<QLabel*>("labFilter")->text(); }
    // Clicks the centre of the row's first cell, as an operator would, so the selection moves and
    // the buttons follow it.
    void clickRow(int row) {
        QTableView* g = grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, 0)).center());
    }
};

}  // namespace

class ListsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void gridShowsEveryStatus() {
        Station s(salesOfEveryStatus());
        s.open().ApplyFilter();
        QTableView* grid = s.grid();
        QVERIFY(grid);
        // Eight sales of the store, shown in nine columns for device type 4.
        QCOMPARE(grid->model()->rowCount(), 8);
        QCOMPARE(grid->model()->columnCount(), 9);
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QString("Preis in €"));
        QCOMPARE(grid->columnWidth(3), 230);
        QCOMPARE(grid->rowHeight(0), 20);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));

        const struct {
            int stat;
            const char* text;
            QColor colour;  // invalid: the window colour
        } looks[] = {
            {0, "", QColor()},
            {1, "vorbereitet", QColor()},
            {2, "produziert", QColor(170, 255, 164)},
            {3, "storniert", QColor(255, 164, 164)},
            {4, "gesperrt", QColor(128, 128, 255)},
            {5, "Karte neu", QColor(192, 192, 192)},
            {6, "Prod.fehler", QColor()},
            {7, "nicht bestätigt", QColor(0, 128, 0)},
        };
        for (const auto& look : looks) {
            // Newest first: status 7, made at 17:00 on 2 March, is row 0, and status 0 is row 7.
            const int row = 7 - look.stat;  // newest first
            QCOMPARE(s.cell(row, 4), QString::fromUtf8(look.text));
            // The status colour sits on column 2; an invalid QColor means no background role is
            // set.
            const QVariant background = grid->model()->index(row, 2).data(Qt::BackgroundRole);
            QCOMPARE(background.value<QColor>(), look.colour);
        }
        // The windows-1252 surname reads as "Müller".
        QCOMPARE(s.cell(5, 6), QString("Eva Müller"));
        // Row 5 is the status 2 sale: its time, its price with the comma, and column 8 joining
        // chid 7 and kcnr 04AB.
        QCOMPARE(s.cell(5, 0), QString("01.03.2016 12:00:00"));
        QCOMPARE(s.cell(5, 5), QString("10,00"));
        QCOMPARE(s.cell(5, 8), QString("7-04AB"));

        // A status change repaints its row.
        s.store.SetSaleStatus(3, store::tsCancelled);
        QCOMPARE(s.cell(5, 4), QString("storniert"));
    }

    void windowsPrinterListHasSevenColumns() {
        Station s(salesOfEveryStatus());
        // Device type 20 drops two columns and puts the name in column 6.
        s.open(20).ApplyFilter();
        QCOMPARE(s.grid()->model()->columnCount(), 7);
        QCOMPARE(s.grid()->model()->headerData(6, Qt::Horizontal).toString(), QString("Name"));
    }

    void filterDialogSetsCaptionAndRows() {
        Station s(salesOfEveryStatus());
        s.open().ApplyFilter();
        QCOMPARE(s.label(), QString("Filter: Alle Daten"));
        QVERIFY(!s.button("btnFilter")->isChecked());

        // "Bis" before "Von" becomes "Von": the single day 1 March 2016.
        ModalAnswer dialog(named("WinFilter"), [](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Filter"));
            w->findChild<QGroupBox*>("gbZeitraum")->setChecked(true);
            w->findChild<QDateEdit*>("dtVon")->setDate(QDate(2016, 3, 1));
            w->findChild<QDateEdit*>("dtBis")->setDate(QDate(2016, 2, 1));
            w->findChild<QPushButton*>("btnOK")->click();
        });
        // Clicking the unchecked button opens the dialog, which the answer above fills in and
        // confirms.
        s.button("btnFilter")->click();
        QVERIFY(dialog.done);
        // The end date is pulled up to the start and runs to 23:59:59, so the five sales of 1
        // March, statuses 1 to 5, remain.
        QCOMPARE(s.label(), QString("Filter: Produziert vom 01.03.2016 bis 01.03.2016 23:59:59"));
        QVERIFY(s.button("btnFilter")->isChecked());
        QCOMPARE(s.grid()->model()->rowCount(), 5);

        // Up again: every sale.
        s.button("btnFilter")->click();
        QCOMPARE(s.label(), QString("Filter: Alle Daten"));
        QCOMPARE(s.grid()->model()->rowCount(), 8);

        // Alt+F opens the dialog with the criteria as they were; "Mü" typed
        // as surname finds both names with it, the one from the Windows
        // store among them.
        ModalAnswer surname(named("WinFilter"), [](QWidget* w) {
            QVERIFY(w->findChild<QGroupBox*>("gbZeitraum")->isChecked());
            QCOMPARE(w->findChild<QDateEdit*>("dtBis")->date(), QDate(2016, 3, 1));
            w->findChild<QGroupBox*>("gbZeitraum")->setChecked(false);
            w->findChild<QGroupBox*>("gbNachname")->setChecked(true);
            w->findChild<QLineEdit*>("eNachname")->setText("Mü");
            w->findChild<QPushButton*>("btnOK")->click();
        });
        // Alt+F is a key on the window, so it has to be the active window first.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTest::keyClick(s.grid(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(surname.done);
        QCOMPARE(s.label(), QString("Filter: Nachname = Mü"));
        // Both surnames with "Mü" match, newest first: status 4 "Hans-Mühl", then status 2
        // "Müller".
        QCOMPARE(s.grid()->model()->rowCount(), 2);
        QCOMPARE(s.cell(0, 6), QString("Eva Hans-Mühl"));
        QCOMPARE(s.cell(1, 6), QString("Eva Müller"));

        // Cancelled: the button stays down with the filter in force.
        ModalAnswer cancel(named("WinFilter"),
                           [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        s.button("btnFilter")->click();  // goes up, and ClearFilter
        s.button("btnFilter")->click();  // down: dialog
        QVERIFY(cancel.done);
        // After Escape the button is up and the caption shows every sale again, because the first
        // click had already cleared the filter.
        QVERIFY(!s.button("btnFilter")->isChecked());
        QCOMPARE(s.label(), QString("Filter: Alle Daten"));
    }

    void buttonsFollowTheClickedSale() {
        Station s(salesOfEveryStatus());
        s.open().ApplyFilter();
        // Row 5 is status 2, row 3 status 4 and row 6 status 1, newest first.
        s.clickRow(5);  // status 2
        QVERIFY(s.button("btnBlock")->isEnabled());
        QCOMPARE(s.button("btnBlock")->text(), QString("Karte sperren"));
        QCOMPARE(s.button("btnReproduce")->text(), QString("Karte Neu"));
        s.clickRow(3);  // status 4
        QCOMPARE(s.button("btnBlock")->text(), QString("Karte freigeben"));
        QVERIFY(!s.button("btnReproduce")->isEnabled());
        s.clickRow(6);  // status 1
        QVERIFY(!s.button("btnBlock")->isEnabled());
        QVERIFY(s.button("btnReproduce")->isEnabled());
        QCOMPARE(s.button("btnReproduce")->text(), QString("Karte schreiben"));
        // A status 1 sale can be cancelled and written, but not blocked.
        QVERIFY(s.button("btnCancel")->isEnabled());
        // The arrow keys move the selection: the buttons follow it.
        QTest::keyClick(s.grid(), Qt::Key_Up);  // row 5, status 2
        QCOMPARE(s.grid()->currentIndex().row(), 5);
        QVERIFY(s.button("btnBlock")->isEnabled());
        QCOMPARE(s.button("btnBlock")->text(), QString("Karte sperren"));
        QCOMPARE(s.button("btnReproduce")->text(), QString("Karte Neu"));

        // Paper tickets: no cancel by card, no sales: nothing to block.
        Station paper("");
        paper.open(20).ApplyFilter();
        // An empty store still gives the grid one row; its buttons stay disabled.
        QCOMPARE(paper.grid()->model()->rowCount(), 1);
        QVERIFY(!paper.button("btnCancel")->isEnabled());
        QVERIFY(!paper.button("btnBlock")->isEnabled());
        QCOMPARE(paper.button("btnReproduce")->text(), QString("Karte Neudruck"));
    }

    void copyMenuOfTheClickedCell() {
        Station s(salesOfEveryStatus());
        s.open().ApplyFilter();
        QTableView* grid = s.grid();
        QMenu& menu = s.window.copyMenu();
        const auto rightClick = [&](int row, int column) {
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                              grid->visualRect(grid->model()->index(row, column)).center());
        };
        rightClick(3, 1);  // Karten-ID of sale 504 (no mdid: the serial number)
        QTRY_VERIFY(menu.isVisible());
        // A right click also moves the current cell, so the buttons follow it: status 4 gives
        // "Karte freigeben".
        QCOMPARE(grid->currentIndex(), grid->model()->index(3, 1));
        QCOMPARE(s.button("btnBlock")->text(), QString("Karte freigeben"));
        QCOMPARE(menu.actions().size(), 2);
        QCOMPARE(menu.actions()[0]->text(), QString("Seriennummer kopieren"));
        QCOMPARE(menu.actions()[1]->text(), QString("Karten-ID kopieren"));
        menu.actions()[0]->trigger();
        // The first action copies the serial number, srnr 504.
        QCOMPARE(QApplication::clipboard()->text(), QString("504"));
        menu.hide();

        // The name column offers a single plain copy action of the cell's text.
        rightClick(3, 6);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions()[0]->text(), QString("Kopieren"));
        menu.actions()[0]->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("Eva Hans-Mühl"));
        menu.hide();

        Station empty("");
        empty.open().ApplyFilter();
        // Right-clicking where the empty store's only row lies opens no menu; qWait gives a menu
        // time to appear before the check that it did not.
        QTest::mouseClick(empty.grid()->viewport(), Qt::RightButton, {},
                          empty.grid()->visualRect(empty.grid()->model()->index(0, 1)).center());
        QTest::qWait(50);
        QVERIFY(!empty.window.copyMenu().isVisible());
    }

    void whitelistGrid() {
        // One whitelist row with tznr 3 and tpnr 1, named by the context as "Saisonkarte / Kind",
        // and lfdn 815, shown as "W815".
        Station s(
            "INSERT INTO whitelist (qlid,prod,chid,kcnr,tznr,tpnr,fdat,tdat,lfdn,info) VALUES "
            "(7,'2016-03-01 08:00:00',7,'04CC',3,1,'2016-12-01 00:00:00','2017-04-30 00:00:00',"
            "815,'Schacht 1');");
        auto& lists = s.open();
        lists.RefreshWhitelist();
        QTableView* grid = s.grid("sgWhitelist");
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->columnCount(), 6);
        QCOMPARE(grid->columnWidth(5), 500);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("Saisonkarte / Kind"));
        QCOMPARE(grid->model()->index(0, 4).data().toString(), QString("W815"));
        // A second row is written by the sqlite3 program, behind the store's back, with tariff
        // numbers the context does not name.
        testsupport::runProgram("/usr/bin/sqlite3", {(s.dir / "Mirandol.db3").string()}, {},
                                "INSERT INTO whitelist (qlid,prod,chid,kcnr,tznr,tpnr,lfdn) "
                                "VALUES (7,'2016-03-02 08:00:00',7,'04DD',9,9,816);");
        // After AppendWhitelistEntry(2), the grid has two rows; the unnamed tariff shows as raw
        // numbers and the new row becomes current.
        lists.AppendWhitelistEntry(2);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(1, 2).data().toString(), QString("tznr=9 / tpnr=9"));
        QCOMPARE(grid->currentIndex().row(), 1);
    }

    // The preview paints the report and saves it as PDF.
    void reportPreviewSavesPdf() {
        Station s(salesOfEveryStatus());
        s.open().ApplyFilter();
        // A fixed print time and the comma separator make the extracted PDF text predictable
        // enough to look for the year's total line.
        const report::SalesReport report(report::BuiltinLayout(), s.lists->SalesListShown(),
                                         {"Filter: Alle Daten", {2024, 1, 15, 10, 0, 0}, ','});
        QPrinter printer;
        TWinReportPreview preview(report, &printer, &s.window);
        const fs::path pdf = s.dir / "gespeichert.pdf";
        // The preview's answer triggers saving, whose file dialog the answer before it fills in;
        // rejecting the preview afterwards ends exec.
        ModalAnswer save(named("dlgSavePdf"), [&](QWidget* w) {
            QVERIFY(testsupport::ChooseFile(static_cast<QFileDialog*>(w),
                                            QString::fromStdString(pdf.string())));
        });
        ModalAnswer look(named("WinReportPreview"), [&](QWidget* w) {
            QVERIFY(preview.pagesShown() == 1);
            auto* action = w->findChild<QAction*>("actSavePdf");
            QVERIFY(action);
            action->trigger();
            static_cast<QDialog*>(w)->reject();
        });
        preview.exec();
        QVERIFY(look.done);
        QVERIFY(save.done);
        const auto text = testsupport::runProgram("/usr/bin/pdftotext", {pdf.string(), "-"});
        // pdftotext turns the saved file back into text, in which the total line must appear.
        QVERIFY(text.output.find("Gesamt Jahr 2016: € 30,00") != std::string::npos);
    }
};

QTEST_MAIN(ListsWindowTest)
#include "lists_window_test.moc"
