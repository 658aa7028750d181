// The rows, columns, colours and buttons of the two lists.
#include "list_fixture.h"
#include "lists/card_buttons.h"
#include "lists/text_formats.h"

namespace mirandol::lists::testing {
namespace {

using Strings = std::vector<std::string>;

// Row 0 holds the later sale. The test checks name trimming with the title in front and that the
// card ID is preferred over the serial. It also checks the depot mark, the price with a comma, and
// a card type missing from the profile falling back to the stored text while the known category
// still gets its name.
TEST_F(ListsFixture, SalesListShowsEveryColumnNewestFirst) {
    SaleRow plain{"2016-03-01 09:05:07", 100};
    plain.akad = "'Dr.'";
    plain.vorn = "'  Anna '";
    plain.nacn = "'M\xC3\xBCller  '";
    SaleRow deposit{"2016-03-02 10:00:00", 200};
    deposit.depf = 17;
    deposit.mdid = "'MD-55'";
    // With no title and no first name, the name is just the surname.
    deposit.vorn = "''";
    deposit.tznr = 99;  // not in the profile: the stored texts stand in
    deposit.prei = 3;
    makeStore({plain, deposit});
    // ApplyFilter runs the first query with the criteria as they start out.
    open().ApplyFilter();

    ASSERT_EQ(view.sales->SaleCount(), 2u);
    ASSERT_EQ(view.sales->ColumnCount(), 9);
    Strings titles;
    std::vector<int> widths;
    for (const GridColumn& c : view.sales->Columns()) {
        titles.push_back(c.title);
        widths.push_back(c.width);
    }
    EXPECT_EQ(titles, (Strings{"Produziert am", "Karten-ID", "Kartentyp", "Gültig", "Status",
                               "Preis in €", "Name", "Trevalt Ebenen-Nr.", "DT-Seriennummer"}));
    EXPECT_EQ(widths, (std::vector<int>{116, 120, 210, 230, 74, 50, 200, 115, 150}));

    Strings newest, oldest;
    for (int c = 0; c < 9; ++c) {
        newest.push_back(view.sales->Cell(0, c));
        oldest.push_back(view.sales->Cell(1, c));
    }
    EXPECT_EQ(newest,
              (Strings{"02.03.2016 10:00:00", "MD-55", "Tageskarte Lika / Erwachsener (DEPOT)",
                       "01.03.2016 08:00 bis 31.03.2016 23:59", "produziert", "3,00", "Huber",
                       "7-4711-5-201", "7-04A1B2C3"}));
    EXPECT_EQ(oldest, (Strings{"01.03.2016 09:05:07", "100", "Saisonkarte / Erwachsener",
                               "01.03.2016 08:00 bis 31.03.2016 23:59", "produziert", "12,50",
                               "Dr. Anna M\xC3\xBCller", "7-4711-5-101", "7-04A1B2C3"}));
    // The oldest row was inserted first, so it has id 1.
    const SaleKeys keys = view.sales->Keys(1);
    EXPECT_EQ(keys.id, 1);
    EXPECT_EQ(keys.srnr, 100);
    EXPECT_EQ(keys.stat, 2);
}

TEST_F(ListsFixture, StatusTextAndColourOfEveryStatus) {
    std::vector<SaleRow> rows;
    for (int stat = 0; stat <= 7; ++stat) {
        // The seconds rise with the status, so newest-first order puts status 7 in row 0 and
        // status s in row 7 - s.
        SaleRow r{"2016-03-01 10:00:0" + std::to_string(stat), 100 + stat, stat};
        rows.push_back(r);
    }
    makeStore(rows);
    open().ApplyFilter();
    // An empty colour stands for the window colour.
    const std::optional<Rgb> window;
    const struct {
        int stat;
        const char* text;
        std::optional<Rgb> colour;
    } expected[] = {
        {0, "", window},
        {1, "vorbereitet", window},
        {2, "produziert", Rgb{170, 255, 164}},
        {3, "storniert", Rgb{255, 164, 164}},
        {4, "gesperrt", Rgb{128, 128, 255}},
        {5, "Karte neu", Rgb{192, 192, 192}},
        {6, "Prod.fehler", window},
        {7, "nicht bestätigt", Rgb{0, 128, 0}},
    };
    ASSERT_EQ(view.sales->SaleCount(), 8u);
    for (const auto& e : expected) {
        const std::size_t row = 7 - static_cast<std::size_t>(e.stat);  // newest first
        EXPECT_EQ(view.sales->Keys(row).stat, e.stat);
        EXPECT_EQ(view.sales->Cell(row, scStatus), e.text) << e.stat;
        EXPECT_EQ(view.sales->Background(row), e.colour) << e.stat;
    }

    // A status change reaches its row: text, colour, hidden status.
    store.SetStatusListener(
        [this](std::int64_t id, std::int32_t s) { lists->SaleStatusChanged(id, s); });
    // Id 3 is the third insert, which has status 2 and sits in row 7 - 2 = 5.
    store.SetSaleStatus(3, store::tsCancelled);
    EXPECT_EQ(view.changedRows, (std::vector<std::size_t>{5}));
    EXPECT_EQ(view.sales->Cell(5, scStatus), "storniert");
    EXPECT_EQ(view.sales->Background(5), (Rgb{255, 164, 164}));
    // Record also reports the cached status.
    EXPECT_EQ(view.sales->Record(5).stat, store::tsCancelled);
}

TEST_F(ListsFixture, WindowsPrinterListHasSevenColumns) {
    makeStore({{"2016-03-01 10:00:00", 1}});
    // Set before the first query, so the list is built for this device type.
    deviceType = 20;
    open().ApplyFilter();
    EXPECT_EQ(view.sales->ColumnCount(), 7);
    EXPECT_EQ(std::string(view.sales->Columns().back().title), "Name");
    // Column 7 lies beyond the seven shown, so it gives empty text.
    EXPECT_EQ(view.sales->Cell(0, 7), "");
}

TEST_F(ListsFixture, NoSalesLeaveOneEmptyRow) {
    makeStore({});
    auto& l = open();
    // Called directly with an empty condition; the empty row is not counted.
    EXPECT_EQ(l.RefreshSalesList({}, false), 0);
    EXPECT_EQ(view.sales->RowCount(), 1u);
    EXPECT_FALSE(view.sales->HoldsSale(0));
    EXPECT_EQ(view.sales->Cell(0, scName), "");
    EXPECT_FALSE(view.sales->Background(0));
    EXPECT_EQ(view.salesSelected, 0u);
    EXPECT_TRUE(CopyMenuEntries(*view.sales, 0, scCardId).empty());
    // With no sale selected, a card device keeps cancel enabled, because cancelling reads the
    // card.
    EXPECT_TRUE(view.buttons.cancelEnabled);
    EXPECT_FALSE(view.buttons.blockEnabled);
    EXPECT_FALSE(view.buttons.reproduceEnabled);
}

TEST(CardButtons, FollowStatusAndDeviceType) {
    using C = CardButtonStates;
    // A caption of nullopt means UpdateCardButtons left it unset.
    const std::nullopt_t same = std::nullopt;
    const struct {
        bool sale;
        int stat, device;
        C expected;
    } cases[] = {
        {false, 0, 4, C{true, false, "Karte sperren", false, "Karte Neu"}},
        {false, 0, 20, C{false, false, "Karte sperren", false, "Karte Neudruck"}},
        {true, 2, 4, C{true, true, "Karte sperren", true, "Karte Neu"}},
        {true, 2, 20, C{true, true, "Karte sperren", true, "Karte Neudruck"}},
        {true, 4, 20, C{true, true, "Karte freigeben", false, same}},
        {true, 1, 4, C{true, false, same, true, "Karte schreiben"}},
        {true, 1, 20, C{false, false, same, true, "Karte drucken"}},
        {true, 3, 4, C{true, false, same, false, same}},
        {true, 5, 20, C{false, false, same, false, same}},
        {true, 7, 20, C{false, false, same, false, same}},
    };
    // Statuses 3, 5 and 7 have no case of their own, so they get only the cancel state of the
    // device type.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCardButtons(c.sale, c.stat, c.device), c.expected)
            << "status " << c.stat << " device " << c.device;
}

TEST_F(ListsFixture, SelectedRowDrivesButtonsAndCopyMenu) {
    SaleRow produced{"2016-03-01 10:00:00", 4711};
    produced.mdid = "'MD-9'";
    // The second sale is newer and blocked (status 4), so it is row 0 and is selected first.
    makeStore({produced, {"2016-03-01 11:00:00", 12, 4}});
    auto& l = open();
    l.ApplyFilter();
    EXPECT_EQ(view.buttons.blockCaption, "Karte freigeben");  // the newest row is selected
    l.SelectSalesRow(1);
    // Row 1 is the produced sale with serial 4711.
    EXPECT_EQ(l.SelectedSale().srnr, 4711);
    EXPECT_EQ(view.buttons.blockCaption, "Karte sperren");

    // The two entries differ here because this sale has a card ID.
    const auto idMenu = CopyMenuEntries(*view.sales, 1, scCardId);
    ASSERT_EQ(idMenu.size(), 2u);
    EXPECT_EQ(idMenu[0].caption, "Seriennummer kopieren");
    EXPECT_EQ(idMenu[0].text, "4711");
    EXPECT_EQ(idMenu[1].caption, "Karten-ID kopieren");
    EXPECT_EQ(idMenu[1].text, "MD-9");
    const auto nameMenu = CopyMenuEntries(*view.sales, 1, scName);
    ASSERT_EQ(nameMenu.size(), 1u);
    EXPECT_EQ(nameMenu[0].caption, "Kopieren");
    // The empty title adds nothing to the name.
    EXPECT_EQ(nameMenu[0].text, "Anna Huber");
}

TEST_F(ListsFixture, WhitelistRowsOldestFirstAndAppended) {
    // Two pre-produced cards of this station are stored, the second one older and with tariff
    // numbers the profile lacks. A third card belongs to qlid 99 and must stay out.
    makeStore({},
              "INSERT INTO whitelist (qlid,prod,chid,kcnr,tznr,tpnr,fdat,tdat,lfdn,info) VALUES"
              " (10234,'2016-03-02 08:00:00',7,'04AA',3,1,'2016-12-01 00:00:00',"
              "  '2017-04-30 00:00:00',815,'Schacht 1'),"
              " (10234,'2016-03-01 08:00:00',7,'04BB',8,9,'2016-12-01 00:00:00',"
              "  '2017-04-30 00:00:00',816,''),"
              " (99,'2016-03-01 08:00:00',7,'04CC',3,1,'2016-12-01','2017-04-30',1,'');");
    auto& l = open();
    l.RefreshWhitelist();
    // Only this station's two cards are listed, oldest first, so the card inserted second is row
    // 0. A refresh selects the last row.
    ASSERT_EQ(view.whitelist->EntryCount(), 2u);
    EXPECT_EQ(view.whitelistSelected, 1u);
    Strings first;
    for (int c = 0; c < view.whitelist->ColumnCount(); ++c)
        first.push_back(view.whitelist->Cell(0, c));
    EXPECT_EQ(first, (Strings{"01.03.2016 08:00:00", "7-04BB", "tznr=8 / tpnr=9",
                              "01.12.2016 - 30.04.2017", "W816", ""}));
    EXPECT_EQ(view.whitelist->Cell(1, wcCardType), "Saisonkarte / Erwachsener");

    // Into an empty list the entry takes the empty row's place.
    sqlite3Cli(file(), "DELETE FROM whitelist WHERE qlid=10234;");
    l.RefreshWhitelist();
    EXPECT_EQ(view.whitelist->RowCount(), 1u);
    EXPECT_EQ(view.whitelist->Cell(0, wcReference), "");
    // Id 3 is the card of qlid 99; looking it up by id finds it all the same.
    l.AppendWhitelistEntry(3);
    EXPECT_EQ(view.whitelist->RowCount(), 1u);
    EXPECT_EQ(view.whitelist->Cell(0, wcCarrierSerial), "7-04CC");
    l.AppendWhitelistEntry(42);  // not there: nothing added
    EXPECT_EQ(view.whitelist->RowCount(), 1u);
}

TEST(TextFormats, DatesAndPrices) {
    const common::DateTime t{2016, 3, 1, 9, 5, 7};
    // Runs of two letters pad to two digits.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", t), "01.03.2016 09:05:07");
    EXPECT_EQ(FormatDateTime("mmmm yyyy", t), "März 2016");
    // Single letters drop the padding and yy gives two digits. The quoted Uhr stays text instead
    // of its h becoming the hour.
    EXPECT_EQ(FormatDateTime("d.m.yy 'Uhr' h:nn", t), "1.3.16 Uhr 9:05");
    EXPECT_EQ(FormatFixed(2.675, 2, ','), "2,67");  // as printf rounds the binary value
    // The sign stays in front, and the given separator is used as it is.
    EXPECT_EQ(FormatFixed(-1234.5, 2, '.'), "-1234.50");
}

}  // namespace
}  // namespace mirandol::lists::testing
