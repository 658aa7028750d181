// The issue workflow when the guest-card server is gone, slow or talks
// nonsense: a clear status text, nothing stored that did not happen, and a
// station that sells again afterwards. A request whose answer never came
// stays recorded and is shown at the next start.
#include "issue_fixture.h"
#include "store/produce_journal.h"

namespace mirandol {
namespace {

class ServerTrouble : public IssueFixture {
  protected:
    void SetUp() override {
        IssueFixture::SetUp();
        readyToSell();
        qlid = server->qlid();
    }
    int qlid = 0;
    std::size_t storedSales() { return station->store().SalesList(qlid)->RecordCount(); }
    std::size_t recordedRequests() { return page().journal().Pending(qlid).size(); }
    // The operator can go on: controls enabled, device closed, card untouched.
    void expectUsable() {
        EXPECT_TRUE(view.issueInputEnabled);
        EXPECT_TRUE(view.mainWindowEnabled);
        EXPECT_FALSE(view.waitingVisible);
        EXPECT_EQ(station->deviceHandle(), -1);
        EXPECT_TRUE(layers().empty());
    }
    bool failedWith(const std::string& code) {
        return view.panelText.rfind("Fehler " + code + " (", 0) == 0 &&
               view.panelText.ends_with(") bei der Kartenproduktion") &&
               view.panelColour == PanelColour::LightRed;
    }
};

TEST_F(ServerTrouble, ServerGone) {
    server->stop();
    page().bFreigabeClick();
    EXPECT_TRUE(failedWith("-1")) << view.panelText;
    EXPECT_EQ(storedSales(), 0u);
    EXPECT_EQ(recordedRequests(), 1u);  // whether it arrived is unknown
    expectUsable();
}

TEST_F(ServerTrouble, GarbledReplyThenASale) {
    server->addFault(nlohmann::json{{"kind", "broken-xml"}, {"op", "produce"}, {"count", 1}});
    page().bFreigabeClick();
    EXPECT_TRUE(failedWith("-13")) << view.panelText;
    EXPECT_EQ(storedSales(), 0u);
    EXPECT_EQ(recordedRequests(), 1u);
    expectUsable();

    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
    EXPECT_EQ(storedSales(), 1u);
    EXPECT_EQ(recordedRequests(), 1u);  // the garbled one is still to be settled
}

// The server takes just under and just over the client's wait (30 s in the
// field, 4 s here).
TEST_F(ServerTrouble, SlowServerWithinAndBeyondTheWait) {
    station->soap()->SetWaitLimit(std::chrono::milliseconds(4000));
    server->addFault(std::string("delay:delay_ms=3000,op=produce,count=1"));
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Tageskarte Erwachsener produziert");
    EXPECT_EQ(storedSales(), 1u);
    EXPECT_EQ(recordedRequests(), 0u);

    presentCard("1002");
    server->addFault(std::string("delay:delay_ms=5000,op=produce,count=1"));
    page().bFreigabeClick();
    EXPECT_EQ(view.panelText, "Fehler -1 () bei der Kartenproduktion");
    EXPECT_EQ(storedSales(), 1u);
    ASSERT_EQ(recordedRequests(), 1u);
    expectUsable();

    // The server did produce it: the next start shows the request with the
    // holder's data until the operator settles it.
    startStation();
    ASSERT_EQ(view.questions.size(), 1u);
    const std::string& shown = view.questions[0];
    EXPECT_NE(shown.find("Tageskarte, Erwachsener"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Eva Berg"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Karte 6-1002"), std::string::npos) << shown;
    EXPECT_EQ(recordedRequests(), 1u);  // answered No: shown again next time
    view.questionAnswers = {true};
    station->issuePage().SettleLeftOverRequests();
    EXPECT_EQ(recordedRequests(), 0u);
}

}  // namespace
}  // namespace mirandol
