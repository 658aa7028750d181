// The re-issue of sold cards against server-sim and device-sim: a new card
// for a sold serial number, a prepared sale written onto its card, and the
// tariff that must still hold the sale's card and person type.
#include "issue/texts.h"
#include "maintenance_fixture.h"

namespace mirandol {
namespace {

class Reissue : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
    }
    // A sale of the day card left at 1: the card was swapped before the write.
    store::SaleRecord prepared() {
        view.onWaitingText = [this](const std::string& text) {
            if (text == "Ticket wird produziert ...") presentCard("2002");
        };
        page().bFreigabeClick();
        view.onWaitingText = nullptr;
        EXPECT_EQ(lastSale()->stat, store::tsInProduction);
        return *lastSale();
    }
    std::optional<store::SaleRecord> saleOn(const std::string& serial) {
        return station->store().FindSaleByCarrier(server->qlid(), 6, serial);
    }
};

// A new card for a deposit season card: the old sale is renewed at the
// server and in the store, the new one carries the entitlement and keeps
// gender and deposit marker; the old card is not touched.
TEST_F(Reissue, NewCardCarriesTheEntitlementAndKeepsTheDeposit) {
    choose("Saisonkarte", "Erwachsener");
    page().chbDepotClick(true);
    type("", "Berg", "Eva", "1");
    const store::SaleRecord old = sell("1001");
    ASSERT_NE(old.depf, -1);
    choose("Tageskarte", "Kind");  // the pickers follow the re-issued sale

    presentCard("2002");
    view.questionAnswers = {true};
    maintenance().btnReproduceClick(selected(old.id));
    EXPECT_EQ(
        view.questions,
        std::vector<std::string>{issue::Format(
            "Wollen Sie wirklich eine neue Karte für die Seriennummer %d ausgeben?", old.srnr)});
    EXPECT_TRUE(view.waited("Bitte die neue Karte zum Lesegerät halten"));
    EXPECT_EQ(view.panelText, "Saisonkarte Erwachsener produziert");
    EXPECT_TRUE(view.errors.empty());

    EXPECT_EQ(row(old.id).stat, store::tsReNewed);
    EXPECT_EQ(serverStatus(old.srnr), store::tsReNewed);
    const auto renewed = saleOn("2002");
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->srnr, old.srnr);
    EXPECT_EQ(renewed->stat, store::tsProduced);
    EXPECT_EQ(renewed->depf, old.depf);
    EXPECT_EQ(renewed->gesc, old.gesc);
    EXPECT_EQ(renewed->tznr, old.tznr);
    EXPECT_EQ(renewed->tpnr, old.tpnr);
    EXPECT_EQ(serverStatus(renewed->srnr), store::tsProduced);
    EXPECT_EQ(server->ticket(renewed->srnr)["dtsn"], "2002");
    EXPECT_EQ(layers().size(), 1u);  // on the new card
    presentCard("1001");
    EXPECT_EQ(layers().size(), 1u);  // and still on the old one
    EXPECT_EQ(requests("newcard"), 1);
    EXPECT_TRUE(page().journal().Pending(server->qlid()).empty());
    EXPECT_EQ(station->deviceHandle(), -1);
}

TEST_F(Reissue, NewCardRefusals) {
    const store::SaleRecord old = sell("1001");

    maintenance().btnReproduceClick(selected(old.id));  // answered No
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_FALSE(view.waited("Bitte die neue Karte zum Lesegerät halten"));

    // The card at the reader already carries this operator's entitlement.
    view.questionAnswers = {true};
    maintenance().btnReproduceClick(selected(old.id));
    EXPECT_EQ(view.panelText, "Auf dieser Karte existiert bereits eine Berechtigung!");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(requests("newcard"), 0);

    presentCard("2002");
    server->addFault(nlohmann::json{{"kind", "refuse"},
                                    {"rslt", -31},
                                    {"info", "Ticket storniert"},
                                    {"op", "newcard"},
                                    {"count", 1}});
    view.questionAnswers = {true};
    maintenance().btnReproduceClick(selected(old.id));
    EXPECT_EQ(view.line1, "Ticket storniert");
    EXPECT_EQ(view.line2, "Fehler -31 bei der Kartenproduktion");
    EXPECT_EQ(view.panelText, "");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(row(old.id).stat, store::tsProduced);
    EXPECT_FALSE(saleOn("2002"));
    EXPECT_TRUE(layers().empty());
    EXPECT_TRUE(page().journal().Pending(server->qlid()).empty());  // refused: nothing produced
}

// The server produced the new ticket but the card refused the write: the old
// sale is renewed, the new one waits at 1 for "Karte schreiben".
TEST_F(Reissue, NewCardNotWrittenLeavesTheNewSalePrepared) {
    const store::SaleRecord old = sell("1001");
    presentCard("2002");
    sim->fault("status 97 once on=J");
    view.questionAnswers = {true};
    maintenance().btnReproduceClick(selected(old.id));
    EXPECT_EQ(view.panelText, "Fehler -105 beim Beschreiben des Datenträgers");
    EXPECT_EQ(view.panelColour, PanelColour::LightRed);
    EXPECT_EQ(row(old.id).stat, store::tsReNewed);
    const auto renewed = saleOn("2002");
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->stat, store::tsInProduction);
    EXPECT_EQ(serverStatus(renewed->srnr), store::tsInProduction);
    EXPECT_TRUE(layers().empty());
    EXPECT_EQ(requests("status"), 1);  // the old sale's confirmation only
}

// "Karte schreiben" takes only the card recorded in the sale; a card not
// written leaves the sale prepared.
TEST_F(Reissue, PreparedSaleIsWrittenOntoItsOwnCard) {
    const store::SaleRecord sale = prepared();
    sim->fault("status 97 once on=J");
    presentCard("1001");
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_EQ(view.panelText, "Fehler -105 beim Beschreiben des Datenträgers");
    EXPECT_EQ(row(sale.id).stat, store::tsInProduction);

    view.onWaitingText = [this](const std::string& text) {
        if (text == "Bitte die korrekte Karte auflegen") presentCard("1001");
    };
    presentCard("2002");
    maintenance().btnReproduceClick(selected(sale.id));
    EXPECT_TRUE(view.waited("Bitte die korrekte Karte auflegen"));
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
    EXPECT_EQ(row(sale.id).stat, store::tsProduced);
    EXPECT_EQ(row(sale.id).ptyp, store::pkCarrier);
    EXPECT_EQ(serverStatus(sale.srnr), store::tsProduced);
    EXPECT_EQ(layers().size(), 1u);
    EXPECT_EQ(requests("produce"), 1);
    EXPECT_EQ(requests("newcard"), 0);
}

// A sale whose card type or person type the tariff no longer offers cannot
// be re-issued, whatever the re-issue would have been.
TEST_F(Reissue, TariffWithoutTheSalesTypesRefuses) {
    struct Case {
        int32_t tznr, tpnr, stat;
        const char* box;
    };
    for (const Case& c :
         {Case{8, 1, store::tsInProduction,
               "Karte Neu für diese Gültigkeitsdauer nicht mehr möglich!"},
          Case{99, 1, store::tsProduced,
               "Karte Neu für diese Gültigkeitsdauer nicht mehr möglich!"},
          Case{1, 5, store::tsProduced, "Karte Neu für diesen Personentyp nicht mehr möglich!"}}) {
        SCOPED_TRACE(c.box);
        store::NewSale s;
        s.srnr = 4600100 + c.tznr;
        s.tznr = c.tznr;
        s.tpnr = c.tpnr;
        s.chid = 6;
        s.kcnr = "3003";
        const int64_t id = station->store().InsertSale(server->qlid(), s);
        station->store().SetSaleStatus(id, c.stat);
        view.errors.clear();
        view.waitingTexts.clear();
        view.questionAnswers = {true};
        maintenance().btnReproduceClick(selected(id));
        EXPECT_EQ(view.errors, std::vector<std::string>{c.box});
        EXPECT_TRUE(view.waitingTexts.empty());
        EXPECT_TRUE(view.questions.empty());
    }
    EXPECT_EQ(requests("newcard"), 0);
}

TEST_F(Reissue, OnlyPreparedAndProducedSalesAreReissued) {
    const store::SaleRecord sale = sell("1001");
    for (int32_t status :
         {store::tsCancelled, store::tsBlocked, store::tsReNewed, store::tsProducedNotCommitted}) {
        station->store().SetSaleStatus(sale.id, status);
        maintenance().btnReproduceClick(selected(sale.id));
    }
    maintenance().btnReproduceClick({});
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(requests("newcard"), 0);
}

}  // namespace
}  // namespace mirandol
