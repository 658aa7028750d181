// The card search against server-sim: what the card information window
// shows of a local sale and of the server's ticket information, and the
// boxes of the cases it will not show.
#include "issue/texts.h"
#include "maintenance_fixture.h"

namespace mirandol {
namespace {

class Search : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
        view.searchText = "typed";
    }
    const maintenance::CardInfoFields& shown() { return view.cardInfo; }
    // A sale the store holds without a ticket at the server (4711).
    int64_t localSale(int32_t srnr, int32_t depf) {
        store::NewSale s;
        s.srnr = srnr;
        s.tznr = 5;
        s.tpnr = 1;
        s.vorn = "Anna";
        s.nacn = "Huber";
        s.prei = 719;
        s.depf = depf;
        s.mdid = "6-04A1";
        const int64_t id = station->store().InsertSale(server->qlid(), s);
        station->store().SetSaleStatus(id, store::tsProduced);
        return id;
    }
};

// A ticket sold here that the store lacks (a replaced store file) is shown
// from the server, with the card ID "AI-x-".
TEST_F(Search, TicketMissingFromTheStoreIsShownFromTheServer) {
    maintenance().btnSearchClick(" 4600017 ");
    ASSERT_EQ(view.cardInfoShown, 1);
    EXPECT_EQ(shown().eKartenID, "AI-x-10234-4600017");
    EXPECT_EQ(shown().eKartentyp, "Saisonkarte / Erwachsener (DEPOT)");
    EXPECT_EQ(shown().eStatus, "produziert / aktiviert");
    EXPECT_EQ(shown().ePreis, "EUR 719.00");
    EXPECT_EQ(shown().eName, "Anton Brunner");
    EXPECT_EQ(view.searchText, "");  // emptied
    EXPECT_TRUE(view.errors.empty() && view.infos.empty());
    ASSERT_TRUE(maintenance().lastTicket());
    EXPECT_FALSE(maintenance().lastSale());
}

// A local deposit sale: the server says whether it was activated; without
// the server the store's view stands.
TEST_F(Search, DepositSaleTakesTheServersView) {
    choose("Saisonkarte", "Erwachsener");
    page().chbDepotClick(true);
    const store::SaleRecord sale = sell("1001");
    const std::string serial = std::to_string(sale.srnr);
    struct Case {
        int serverStatus;
        const char* status;
    };
    for (const Case& c :
         {Case{7, "produziert / nicht aktiviert"}, Case{2, "produziert / aktiviert"}}) {
        server->setTicketStatus(sale.srnr, c.serverStatus);
        maintenance().btnSearchClick(serial);
        EXPECT_EQ(shown().eStatus, c.status);
        EXPECT_EQ(shown().eKartentyp, "Saisonkarte / Erwachsener (DEPOT)");
        EXPECT_EQ(shown().eKartenID, "6-1001");  // the local sale's
    }
    server->stop();
    maintenance().btnSearchClick(serial);
    EXPECT_EQ(shown().eStatus, "produziert / nicht aktiviert");
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.cardInfoShown, 3);
}

// Searching 4711 with the server gone shows the local sale, alone in the
// list under its filter.
TEST_F(Search, ServerGoneShowsTheLocalSale) {
    localSale(4711, -1);
    localSale(4712, -1);
    server->stop();
    maintenance().btnSearchClick("4711");
    EXPECT_EQ(view.lists.filterLabel, "Filter: Seriennummer = 4711");
    EXPECT_TRUE(view.lists.filterDown);
    ASSERT_EQ(view.lists.sales->SaleCount(), 1u);
    EXPECT_EQ(view.lists.sales->Keys(0).srnr, 4711);
    ASSERT_EQ(view.cardInfoShown, 1);
    EXPECT_EQ(shown().eKartenID, "6-04A1");
    EXPECT_EQ(shown().eStatus, "produziert");
    EXPECT_EQ(shown().eName, "Anna Huber");
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.searchText, "typed");  // kept: the server did not answer
    ASSERT_TRUE(maintenance().lastSale());
    EXPECT_EQ(maintenance().lastSale()->srnr, 4711);
}

// Nothing found anywhere: the error, and the list of every sale.
TEST_F(Search, NothingToShowIsAnError) {
    localSale(4711, -1);
    maintenance().btnSearchClick("4711");  // the list under its serial number
    maintenance().btnSearchClick("XYZ-1");
    EXPECT_EQ(view.errors,
              std::vector<std::string>{"Fehler -30 bei der Abfrage: Kein Ticket zum Code XYZ-1"});
    EXPECT_TRUE(view.searchTextSelected);
    EXPECT_EQ(view.cardInfoShown, 1);
    EXPECT_EQ(view.searchText, "typed");
    EXPECT_EQ(view.lists.filterLabel, "Filter: Alle Daten");
    EXPECT_FALSE(view.lists.filterDown);
    EXPECT_EQ(view.lists.sales->SaleCount(), 1u);

    maintenance().btnSearchClick("   ");
    EXPECT_EQ(requests("ticketinfo"), 2);
}

TEST_F(Search, GuestCardsAndOtherSalesPointsAreNamedThenShown) {
    choose("Gästekarte", "Erwachsener");
    const store::SaleRecord guest = sell("1001");
    maintenance().btnSearchClick(std::to_string(guest.srnr));
    EXPECT_EQ(view.infos,
              std::vector<std::string>{"Gästekarten können hier nicht gesucht werden!"});
    EXPECT_EQ(view.cardInfoShown, 1);
    EXPECT_EQ(shown().eKartentyp, "Gästekarte / Erwachsener");  // the local sale

    maintenance().btnSearchClick("QL20417-04599120");
    EXPECT_EQ(view.infos.back(), "Die Karte wurde hier nicht verkauft!");
    EXPECT_EQ(view.cardInfoShown, 2);
    EXPECT_EQ(shown().eKartentyp, "Gästekarte / Erwachsener");  // nothing of the other one
}

}  // namespace
}  // namespace mirandol
