// Changes a stopped station left half done: status changes and new cards
// the server was asked for whose outcome never reached the store. At the
// next start the server is asked; the store follows it, and the operator is
// told what the store could not settle.
#include "issue/texts.h"
#include "maintenance_fixture.h"

namespace mirandol {
namespace {

class LeftOver : public MaintenanceFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
    }
    bool informed(const std::string& part) {
        for (const std::string& text : view.infos)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LeftOver, StatusChangesFollowTheServer) {
    const store::SaleRecord cancelled = sell("1001");
    const store::SaleRecord notBlocked = sell("2002");
    const int32_t qlid = server->qlid();
    store::StatusJournal& journal = maintenance().journal();
    journal.Record({-1, qlid, {}, cancelled.id, cancelled.srnr, store::tsCancelled, 6, "1001"});
    journal.Record({-1, qlid, {}, notBlocked.id, notBlocked.srnr, store::tsBlocked, 12, "0"});
    server->setTicketStatus(cancelled.srnr, store::tsCancelled);

    startStation();
    EXPECT_EQ(row(cancelled.id).stat, store::tsCancelled);
    EXPECT_TRUE(informed(
        issue::Format("Die Stornierung der Karte mit der Seriennummer %d vom ", cancelled.srnr)));
    EXPECT_TRUE(informed(
        "die Berechtigung auf dem Datenträger 6-1001 wurde möglicherweise nicht gelöscht."));
    EXPECT_EQ(row(notBlocked.id).stat, store::tsProduced);
    EXPECT_TRUE(informed(
        issue::Format("Die Sperre der Karte mit der Seriennummer %d vom ", notBlocked.srnr)));
    EXPECT_TRUE(informed(" wurde nicht ausgeführt (Programmabbruch)."));
    EXPECT_TRUE(maintenance().journal().Pending(qlid).empty());
    EXPECT_EQ(requests("status"), 2);  // the two sales' confirmations: nothing sent again

    // A server that cannot answer settles nothing: asked again next time.
    maintenance().journal().Record(
        {-1, qlid, {}, notBlocked.id, notBlocked.srnr, store::tsBlocked, 12, "0"});
    server->stop();
    view.infos.clear();
    maintenance().SettleLeftOverChanges();
    EXPECT_TRUE(informed("kann sie zurzeit nicht bestätigen."));
    EXPECT_EQ(maintenance().journal().Pending(qlid).size(), 1u);
    EXPECT_EQ(row(notBlocked.id).stat, store::tsProduced);
}

TEST_F(LeftOver, NewCardRequestsFollowTheOldTicket) {
    const store::SaleRecord renewed = sell("1001");
    const store::SaleRecord kept = sell("2002");
    const int32_t qlid = server->qlid();
    for (const store::SaleRecord& old : {renewed, kept}) {
        store::ProduceRequest r;
        r.qlid = qlid;
        r.lika = "Tageskarte";
        r.reka = "Erwachsener";
        r.vorn = "Eva";
        r.nacn = "Berg";
        r.chid = 6;
        r.kcnr = "4004";
        r.renews = old.id;
        r.srnr = old.srnr;
        page().journal().Record(r);
    }
    server->setTicketStatus(renewed.srnr, store::tsReNewed);

    startStation();
    // Produced: the old sale follows the server; the new ticket, which the
    // store lacks, is shown with its holder until it is settled.
    EXPECT_EQ(row(renewed.id).stat, store::tsReNewed);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].rfind(
                  issue::Format("Für diese neue Karte zur Seriennummer %d vom ", renewed.srnr), 0),
              0u)
        << view.questions[0];
    EXPECT_NE(view.questions[0].find("Eva Berg, Karte 6-4004"), std::string::npos);
    // Not produced: settled, and said so.
    EXPECT_EQ(row(kept.id).stat, store::tsProduced);
    EXPECT_TRUE(informed(issue::Format("Die neue Karte für die Seriennummer %d vom ", kept.srnr)));
    const auto pending = page().journal().Pending(qlid);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].renews, renewed.id);
    EXPECT_EQ(requests("newcard"), 0);
}

}  // namespace
}  // namespace mirandol
