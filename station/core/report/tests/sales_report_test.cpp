// The sales report as a PDF, read back with the poppler tools: its pages,
// groups, sums, red lines and parenthesised prices.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPdfWriter>
#include <fstream>

#include "pdf_probe.h"
#include "report/layout_file.h"
#include "report/sales_report.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace mirandol::report::testing {
namespace {

namespace fs = std::filesystem;

// Keeps argc and argv in storage that lives as long as the QGuiApplication, which keeps referring
// to them.
struct App {
    int argc = 1;
    char name[16] = "report_test";
    char* argv[2] = {name, nullptr};
    QGuiApplication app{argc, argv};
};

// Sales over two years, one of each status that the sums treat apart; the
// surname tells the line.
const char kSales[] =
    "INSERT INTO verkauf (qlid,prod,srnr,stat,tznr,tpnr,lika,reka,vorn,nacn,chid,kcnr,mdid,"
    "fdat,tdat,prei,depf) VALUES"
    " (1,'2015-12-31 10:00:00',101,2,3,1,'','','Eva','Produziert',7,'04AA','',"
    "  '2015-12-31 00:00:00','2016-01-06 23:59:00',10,-1),"
    " (1,'2016-01-05 09:00:00',102,2,3,1,'','','Eva','Erster',7,'04AB','MD-102',"
    "  '2016-01-05 00:00:00','2016-01-11 23:59:00',20,-1),"
    " (1,'2016-01-05 10:00:00',103,3,3,1,'','','Eva','Storniert',7,'04AC','',"
    "  '2016-01-05 00:00:00','2016-01-11 23:59:00',5,-1),"
    " (1,'2016-01-05 11:00:00',104,4,3,1,'','','Eva','Gesperrt',7,'04AD','',"
    "  '2016-01-05 00:00:00','2016-01-11 23:59:00',7,-1),"
    " (1,'2016-01-06 08:00:00',105,7,3,1,'','','Eva','Unbestaetigt',7,'04AE','',"
    "  '2016-01-06 00:00:00','2016-01-12 23:59:00',1.5,-1),"
    " (1,'2016-01-06 09:00:00',106,1,3,1,'','','Eva','Vorbereitet',7,'04AF','',"
    "  '2016-01-06 00:00:00','2016-01-12 23:59:00',3,-1),"
    " (1,'2016-02-01 12:00:00',107,5,3,1,'','','Eva','Ersetzt',7,'04B0','',"
    "  '2016-02-01 00:00:00','2016-02-07 23:59:00',8,12);";

// Each test gets its own temporary folder. The application object is shared by the whole suite: it
// is created before the first test and deleted after the last.
class SalesReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { app_ = new App; }
    static void TearDownTestSuite() { delete app_; }

    // Opens the store once to create its database in the folder, then closes it and inserts the
    // rows with the sqlite3 tool. It then reopens the store and builds the list. The names map 3
    // and 1, the rows' tznr and tpnr values, to the card-type text the report shows.
    std::shared_ptr<const lists::SalesList> salesList(const std::string& inserts) {
        store::SalesStore store;
        EXPECT_TRUE(store.OpenSalesStore(dir.path()));
        store.Close();
        EXPECT_EQ(testsupport::runProgram("/usr/bin/sqlite3", {(dir / "Mirandol.db3").string()}, {},
                                          inserts)
                      .status,
                  0);
        EXPECT_TRUE(store.OpenSalesStore(dir.path()));
        auto rows = store.SalesList(1);
        lists::TariffNames names{{{3, "Saisonkarte"}}, {{1, "Erwachsener"}}};
        return std::make_shared<lists::SalesList>(std::move(*rows), names, 4, ',');
    }
    // The list is built from the inserts of the first call only and then reused, so a later render
    // in the same test shows the same rows whatever inserts it is given.
    fs::path render(const ReportLayout& layout, const std::string& inserts, int* pages = nullptr) {
        if (!list_) list_ = salesList(inserts);
        const fs::path pdf = dir / "report.pdf";
        // The variables are fixed: a filter text, a printing moment of 15.01.2024 10:00, and a
        // comma matching the comma decimals checked below.
        SalesReport report(layout, list_, {"Filter: Alle Daten", {2024, 1, 15, 10, 0, 0}, ','});
        std::string error;
        const int n = report.RenderPdf(pdf, error);
        EXPECT_GT(n, 0) << error;
        if (pages) *pages = n;
        // For a look at what the tests print: MIRANDOL_KEEP_REPORTS=<folder>.
        if (const char* keep = std::getenv("MIRANDOL_KEEP_REPORTS"))
            fs::copy_file(
                pdf,
                fs::path(keep) /
                    (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".pdf"),
                fs::copy_options::overwrite_existing);
        return pdf;
    }

    static App* app_;
    testsupport::TempDir dir;
    std::shared_ptr<const lists::SalesList> list_;  // made by the first render
};
App* SalesReportTest::app_ = nullptr;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The year group starts a new page, so two years give two pages. The 2015 page holds the single
// 10.00 sale, and its day, month and year sums all equal it.
TEST_F(SalesReportTest, YearsOnTheirOwnPagesWithSums) {
    int pageCount = 0;
    const fs::path pdf = render(BuiltinLayout(), kSales, &pageCount);
    EXPECT_EQ(pageCount, 2);
    const auto pages = PdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 2u);

    const std::string& y2015 = pages[0];
    EXPECT_TRUE(has(y2015, "Norvale Mirandol - Verkaufsreport"));
    EXPECT_TRUE(has(y2015, "Monat Dezember 2015"));
    EXPECT_TRUE(has(y2015, "Produziert am"));
    EXPECT_TRUE(has(y2015, "31.12.2015 10:00:00"));
    EXPECT_TRUE(has(y2015, "Gesamt pro Tag: € 10,00"));
    EXPECT_TRUE(has(y2015, "Gesamt Monat Dezember 2015: € 10,00"));
    EXPECT_TRUE(has(y2015, "Gesamt Jahr 2015: € 10,00"));
    EXPECT_FALSE(has(y2015, "Gesamt Jahr 2016"));
    for (const char* footer :
         {"Filter: Alle Daten", "15.01.2024 10:00", "Liste: Datenreport.fr3", "Seite 1"})
        EXPECT_TRUE(has(y2015, footer)) << footer;

    // Produced, blocked and unconfirmed sales count; cancelled, in
    // production and replaced do not.
    const std::string& y2016 = pages[1];
    EXPECT_FALSE(has(y2016, "Verkaufsreport"));  // the title opens the report only
    // 5 January: 20.00 produced plus 7.00 blocked; the cancelled 5.00 is left out.
    EXPECT_TRUE(has(y2016, "Gesamt pro Tag: € 27,00"));
    // 6 January: only the unconfirmed 1.50 counts, not the prepared 3.00.
    EXPECT_TRUE(has(y2016, "Gesamt pro Tag: € 1,50"));
    // January: 27.00 + 1.50 = 28.50.
    EXPECT_TRUE(has(y2016, "Gesamt Monat Januar 2016: € 28,50"));
    // February's only sale is replaced, so its day and month sums are zero, yet both footers still
    // print.
    EXPECT_TRUE(has(y2016, "Gesamt pro Tag: € 0,00"));
    EXPECT_TRUE(has(y2016, "Gesamt Monat Februar 2016: € 0,00"));
    EXPECT_TRUE(has(y2016, "Gesamt Jahr 2016: € 28,50"));
    EXPECT_TRUE(has(y2016, "Seite 2"));
    // Cancelled and replaced in parentheses, the others not; oldest first.
    EXPECT_TRUE(has(y2016, "(€ 5,00)"));
    EXPECT_TRUE(has(y2016, "(€ 8,00)"));
    EXPECT_FALSE(has(y2016, "(€ 7,00)"));
    EXPECT_FALSE(has(y2016, "(€ 3,00)"));
    EXPECT_TRUE(has(y2016, "MD-102"));
    // The card-type text comes from the tariff names given in salesList.
    EXPECT_TRUE(has(y2016, "Saisonkarte / Erwachsener (DEPOT)"));
    EXPECT_LT(y2016.find("Erster"), y2016.find("Storniert"));
    EXPECT_LT(y2016.find("Storniert"), y2016.find("Gesperrt"));
    // A day's lines come before that day's sum footer.
    EXPECT_LT(y2016.find("Gesperrt"), y2016.find("Gesamt pro Tag: € 27,00"));
}

// The preview and printers get the same pages through QPainter.
TEST_F(SalesReportTest, PainterDrawsTheSamePages) {
    // The first render builds list_, which the painter report below reuses.
    render(BuiltinLayout(), kSales);
    const fs::path pdf = dir / "painted.pdf";
    {
        // The writer lives only in this block, so it is gone before the file is read back.
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        const SalesReport report(BuiltinLayout(), list_,
                                 {"Filter: Alle Daten", {2024, 1, 15, 10, 0, 0}, ','});
        // Render replaces the writer's page layout with the layout's page before drawing, so the
        // page count matches the PDF path.
        EXPECT_EQ(report.Render(writer), 2);
    }
    const auto pages = PdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(has(pages[0], "Gesamt Jahr 2015: € 10,00"));
    EXPECT_TRUE(has(pages[1], "Gesamt Monat Januar 2016: € 28,50"));
    EXPECT_TRUE(has(pages[1], "(€ 5,00)"));
    EXPECT_TRUE(has(pages[1], "Liste: Datenreport.fr3"));
}

// Renders page 2 as a picture and checks each surname's word box. Highlighted lines must show red
// and no dark pixels, and the others the reverse.
TEST_F(SalesReportTest, LinesInProductionCancelledOrReplacedAreRed) {
    const fs::path pdf = render(BuiltinLayout(), kSales);
    constexpr int kDpi = 150;
    // At 150 dpi one PDF point is about 2.08 pixels, the factor InkInBox uses to map word boxes
    // onto the image.
    const QImage page = PdfPageImage(pdf, 2, kDpi);
    ASSERT_FALSE(page.isNull());
    const struct {
        const char* surname;
        bool red;
    } lines[] = {{"Erster", false},       {"Storniert", true},   {"Gesperrt", false},
                 {"Unbestaetigt", false}, {"Vorbereitet", true}, {"Ersetzt", true}};
    const auto words = PdfWords(pdf);
    for (const auto& line : lines) {
        const auto word = std::find_if(words.begin(), words.end(), [&](const WordBox& w) {
            return w.page == 2 && w.word == line.surname;
        });
        ASSERT_NE(word, words.end()) << line.surname;
        const InkCount ink = InkInBox(page, *word, kDpi);
        if (line.red) {
            // More than 20 pixels of the expected colour are required, so a word drawn in neither
            // colour fails.
            EXPECT_GT(ink.red, 20) << line.surname;
            EXPECT_EQ(ink.dark, 0) << line.surname;
        } else {
            EXPECT_EQ(ink.red, 0) << line.surname;
            EXPECT_GT(ink.dark, 20) << line.surname;
        }
    }
}

// With no inserts the list is empty, yet one page is still made, with the title and footer but no
// group footers or detail lines.
TEST_F(SalesReportTest, EmptyListGivesTitleAndFooterOnly) {
    int pageCount = 0;
    const fs::path pdf = render(BuiltinLayout(), "", &pageCount);
    EXPECT_EQ(pageCount, 1);
    const auto pages = PdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(has(pages[0], "Verkaufsreport"));
    EXPECT_TRUE(has(pages[0], "Seite 1"));
    EXPECT_FALSE(has(pages[0], "Gesamt"));
    EXPECT_FALSE(has(pages[0], "Produziert am"));
}

// A missing folder makes the file impossible to open, so compose never runs and empty variables
// are enough. The message names the file.
TEST_F(SalesReportTest, UnwritableFileIsReported) {
    const SalesReport report(BuiltinLayout(), salesList(kSales), {});
    std::string error;
    EXPECT_EQ(report.RenderPdf(dir / "no-such-folder" / "report.pdf", error), 0);
    EXPECT_EQ(error, "Die Datei " + (dir / "no-such-folder" / "report.pdf").string() +
                         " kann nicht geschrieben werden.");
}

// 100 sales on one day, one minute apart from 08:00: i / 60 gives the hour offset and i % 60 the
// minute, so i = 75 is 09:15. They must spill over at least three numbered pages and end with a
// year sum of 100 x 1.00.
TEST_F(SalesReportTest, LongDayContinuesOnNextPages) {
    std::string many = "INSERT INTO verkauf (qlid,prod,srnr,stat,nacn,prei,depf) VALUES ";
    for (int i = 0; i < 100; ++i) {
        // Each row text is about 50 characters, inside the 96 bytes.
        char row[96];
        std::snprintf(row, sizeof row, "%s(1,'2016-03-01 %02d:%02d:00',%d,2,'Kunde%03d',1,-1)",
                      i ? "," : "", 8 + i / 60, i % 60, 1000 + i, i);
        many += row;
    }
    int pageCount = 0;
    const fs::path pdf = render(BuiltinLayout(), many + ";", &pageCount);
    const auto pages = PdfPagesText(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), pageCount);
    ASSERT_GE(pageCount, 3);
    for (int p = 0; p < pageCount; ++p)
        EXPECT_TRUE(has(pages[static_cast<std::size_t>(p)], "Seite " + std::to_string(p + 1)));
    EXPECT_TRUE(has(pages.back(), "Kunde099"));
    EXPECT_TRUE(has(pages.back(), "Gesamt Jahr 2016: € 100,00"));
    // Every line is there once, in order.
    std::string all;
    for (const auto& p : pages) all += p;
    // Each search starts at the previous match, so the names must appear in ascending order across
    // page breaks.
    std::size_t at = 0;
    for (int i = 0; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Kunde%03d", i);
        const std::size_t found = all.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

// A sum that resets by a group the file never declares makes the file rejected, with its line
// number, and the built-in layout prints instead. Declaring the group makes the file usable.
TEST_F(SalesReportTest, LayoutFileOfTheStationIsUsed) {
    std::ofstream(dir / "Datenreport.fr3") << "format mirandol-report 1\npage A4 portrait\n"
                                              "sum Alle of PREIS reset all\n";
    // "reset all" names no group: the station's file is broken, the built-in
    // layout prints instead.
    LoadedLayout loaded = LoadReportLayout(dir.path());
    EXPECT_FALSE(loaded.fromFile);
    EXPECT_TRUE(has(loaded.problem, "Zeile 3: unbekannte Gruppe \"all\""));
    EXPECT_TRUE(has(PdfPagesText(render(loaded.layout, kSales))[0], "Verkaufsreport"));

    // One group keyed on the year gives one footer per year, all on one page since the group asks
    // for no new page. The unconditional sum is 10.0 for 2015 and 20 + 5 + 7 + 1.5 + 3 + 8 = 44.5
    // for 2016. [Printed] shows the variables' moment.
    std::ofstream(dir / "Datenreport.fr3")
        << "format mirandol-report 1\npage A4 portrait\ngroup all key \"[DATUM:yyyy]\"\n"
           "sum Alle of PREIS reset all\n"
           "band title height 10\n  text 0 0 190 8 \"Kassenbericht [Printed:dd.mm.yyyy]\" size 12\n"
           "band detail height 5\n  text 0 0 100 5 \"[NAME] [SRNR]\"\n"
           "band footer all height 5\n  text 0 0 100 5 \"Summe [Alle:0.0]\" align right\n";
    loaded = LoadReportLayout(dir.path());
    ASSERT_TRUE(loaded.fromFile) << loaded.problem;
    const auto pages = PdfPagesText(render(loaded.layout, kSales));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(has(pages[0], "Kassenbericht 15.01.2024"));
    // The name cell reads "Eva Storniert", followed by serial number 103.
    EXPECT_TRUE(has(pages[0], "Eva Storniert 103"));
    EXPECT_TRUE(has(pages[0], "Summe 10,0")) << pages[0];
    EXPECT_TRUE(has(pages[0], "Summe 44,5"));
}

}  // namespace
}  // namespace mirandol::report::testing
