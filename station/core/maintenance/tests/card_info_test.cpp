// What the card information window shows of a sale and of the server's
// ticket information.
#include <gtest/gtest.h>

#include "maintenance/card_info.h"

namespace mirandol::maintenance {
namespace {

// The card and person type names every expected type text begins with.
const TariffTexts kNames{"Saisonkarte", "Erwachsener"};

// A deposit sale (depf 311, not -1) with no medium ID and a first name ending in a blank.
store::SaleRecord depositSale() {
    store::SaleRecord s;
    s.srnr = 4700001;
    s.stat = store::tsProduced;
    s.prod = {2024, 3, 5, 7, 8, 9};
    s.fdat = {2024, 3, 5, 0, 0, 0};
    s.tdat = {2024, 7, 1, 23, 59, 59};
    s.prei = 719;
    s.vorn = "Eva ";
    s.nacn = "Berg";
    s.depf = 311;
    return s;
}

// A ticket with no first name, so its holder is the surname alone.
server::TTIC ticket(std::int32_t stat, std::int32_t flag) {
    server::TTIC t;
    t.srnr = 4600017;
    t.vmnr = 10234;
    t.stat = stat;
    t.flag = flag;
    t.prei = 12.5;
    t.dat1 = {2024, 3, 1, 9, 12, 0};
    t.fdat = {2024, 3, 1, 0, 0, 0};
    t.tdat = {2024, 3, 1, 23, 59, 59};
    t.nacn = "Brunner";
    return t;
}

TEST(CardInfo, SaleOfTheStore) {
    const CardInfoFields f = CardInfoOfSale(depositSale(), kNames, ',');
    EXPECT_EQ(f.eProd, "05.03.2024 07:08:09");
    EXPECT_EQ(f.eKartenID, "4700001");  // no medium ID: the serial number
    EXPECT_EQ(f.eKartentyp, "Saisonkarte / Erwachsener (DEPOT)");
    EXPECT_EQ(f.eStatus, "produziert / nicht aktiviert");
    EXPECT_EQ(f.eValid, "05.03.2024 00:00:00 bis 01.07.2024 23:59:59");
    EXPECT_EQ(f.ePreis, "EUR 719,00");
    // Two blanks: the first name's own trailing blank plus the joining blank, which trimming
    // keeps.
    EXPECT_EQ(f.eName, "Eva  Berg");

    store::SaleRecord plain = depositSale();
    // depf -1 drops both deposit suffixes; the medium ID now replaces the serial.
    plain.depf = -1;
    plain.mdid = "6-04A2B9C1";
    plain.stat = store::tsBlocked;
    plain.vorn.clear();
    const CardInfoFields g = CardInfoOfSale(plain, kNames, '.');
    EXPECT_EQ(g.eKartenID, "6-04A2B9C1");
    EXPECT_EQ(g.eKartentyp, "Saisonkarte / Erwachsener");
    EXPECT_EQ(g.eStatus, "gesperrt");
    EXPECT_EQ(g.ePreis, "EUR 719.00");
    // With no first name the joining blank is trimmed away.
    EXPECT_EQ(g.eName, "Berg");
}

// The server keeps a deposit card at 7 until it is activated.
TEST(CardInfo, ServerStatusAndDepositTexts) {
    struct Case {
        std::int32_t stat, flag;
        const char* type;
        const char* status;
    };
    // Flag 2 with status 7 means not activated and with 2 activated; status 7 without the flag is
    // plain "produziert"; 9 lies outside 0..7 and gives an empty status.
    for (const Case& c :
         {Case{7, 2, "Saisonkarte / Erwachsener (DEPOT)", "produziert / nicht aktiviert"},
          Case{2, 2, "Saisonkarte / Erwachsener (DEPOT)", "produziert / aktiviert"},
          Case{7, 0, "Saisonkarte / Erwachsener", "produziert"},
          Case{4, 0, "Saisonkarte / Erwachsener", "gesperrt"},
          Case{9, 0, "Saisonkarte / Erwachsener", ""}}) {
        // Names the failing case by its status and flag, e.g. 72 for status 7 with flag 2.
        SCOPED_TRACE(c.stat * 10 + c.flag);
        const CardInfoFields f = CardInfoOfTicket(ticket(c.stat, c.flag), kNames, ',');
        EXPECT_EQ(f.eKartentyp, c.type);
        EXPECT_EQ(f.eStatus, c.status);
        EXPECT_EQ(f.eKartenID, "AI-x-10234-4600017");
        EXPECT_EQ(f.eProd, "01.03.2024 09:12:00");
        EXPECT_EQ(f.ePreis, "EUR 12,50");
        EXPECT_EQ(f.eName, "Brunner");
    }
}

TEST(CardInfo, ServerViewReplacesTypeStatusAndValidityOnly) {
    CardInfoFields shown = CardInfoOfSale(depositSale(), kNames, ',');
    const CardInfoFields before = shown;
    // The server view sets only type, status and validity, so Update keeps the other four fields
    // as the sale gave them.
    shown.Update(ServerViewOfDeposit(ticket(2, 2), kNames));
    EXPECT_EQ(shown.eStatus, "produziert / aktiviert");
    EXPECT_EQ(shown.eValid, "01.03.2024 00:00:00 bis 01.03.2024 23:59:59");
    EXPECT_EQ(shown.eProd, before.eProd);
    EXPECT_EQ(shown.eKartenID, before.eKartenID);
    EXPECT_EQ(shown.ePreis, before.ePreis);
    EXPECT_EQ(shown.eName, before.eName);
}

}  // namespace
}  // namespace mirandol::maintenance
