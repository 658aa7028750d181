// The tariff rules of the issue page on a small profile: the pickers'
// entries, the start day pulled into the seasons, the partner picker that
// follows a change, validity end, deposit box, season list and price.
#include "issue/tariff.h"

#include <gtest/gtest.h>

namespace mirandol::issue {
namespace {

using common::DateTime;
using server::TTCT;

DateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return {y, m, d, h, n, s};
}

// Winter 10.01.-31.03.2025 for day cards and season cards, a summer
// 01.06.-30.09.2025 for day cards only; "Schüler" (5) only buys guest cards.
struct Profile : ::testing::Test {
    server::TProfile p;
    TariffLists lists;
    DateTime now{2025, 2, 3, 9, 30, 0};

    void SetUp() override {
        p.cardTypes = {{1, "Tageskarte", "", 1, 0, 1, 0},
                       {5, "Saisonkarte", "", 0, 1, 0, 0},
                       {7, "Gästekarte", "", 7, 0, 7, 0},
                       {9, "Ohne Tarif", "", 2, 0, 2, 0},
                       {4, "Wochenkarte", "", 7, 0, 7, 0}};
        p.personCategories = {{1, "Erwachsener", "", 0}, {3, "Kind", "", 0},
                              {5, "Schüler", "", 0}, {6, "Ohne Tarif", "", 0},
                              {8, "Ältere", "", 0}};
        const auto winterEnd = at(2025, 3, 31, 23, 59, 59);
        p.prices = {
            TTCT{1, 1, 11, 0, at(2025, 1, 10), winterEnd, 0, 62.5},
            TTCT{1, 3, 12, 0, at(2025, 1, 10), winterEnd, 0, 31},
            TTCT{5, 1, 13, 1, at(2025, 1, 10), winterEnd, 0, 719},
            TTCT{1, 1, 14, 0, at(2025, 6, 1), at(2025, 9, 30, 23, 59, 59), 0, 41},
            TTCT{7, 5, 15, 0, at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59), 0, 0},
            TTCT{4, 1, 16, 0, at(2025, 1, 10), winterEnd, 0, 345},
            TTCT{4, 8, 17, 0, at(2025, 1, 10), winterEnd, 0, 300},
        };
        lists = BuildTariffLists(p);
    }
    int card(const std::string& text) const { return position(lists.cardTypes, text); }
    int person(const std::string& text) const { return position(lists.personTypes, text); }
    static int position(const std::vector<PickerEntry>& list, const std::string& text) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].text == text) return int(i);
        return -1;
    }
    TariffDisplay issue(const std::string& cardType, const std::string& personType,
                        DateTime from, bool deposit = false, std::string_view sender = {}) {
        TariffChoice c{card(cardType), person(personType), from, deposit};
        return ComputeTariff(p, lists, TariffPage::Issue, sender, c, now);
    }
};

TEST_F(Profile, PickersOfferWhatHasAPriceInTheirOrder) {
    std::vector<std::string> cards, persons;
    for (const auto& e : lists.cardTypes) cards.push_back(e.text);
    for (const auto& e : lists.personTypes) persons.push_back(e.text);
    // Validity in days, then number; by text as read ("Ä" with "A").
    EXPECT_EQ(cards, (std::vector<std::string>{"Saisonkarte", "Tageskarte", "Wochenkarte", "Gästekarte"}));
    EXPECT_EQ(persons, (std::vector<std::string>{"Ältere", "Erwachsener", "Kind", "Schüler"}));
    EXPECT_EQ(p.cardTypes[lists.cardTypes[0].row].tznr, 5);
}

TEST_F(Profile, StartDayIsPulledIntoTheSeasons) {
    struct Case {
        const char* name;
        DateTime now, from, start, shown;
    } cases[] = {
        {"today in season", {2025, 2, 3, 9, 30, 0}, {2025, 2, 3}, {2025, 2, 3}, {2025, 2, 3}},
        {"later day in season", {2025, 2, 3, 9, 30, 0}, {2025, 7, 1}, {2025, 7, 1}, {2025, 7, 1}},
        {"before the first season", {2025, 1, 5, 8, 0, 0}, {2025, 1, 5}, {2025, 1, 10}, {2025, 1, 10}},
        {"after the last season", {2025, 2, 3, 9, 30, 0}, {2025, 11, 2}, {2025, 9, 30},
         {2025, 9, 30, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = c.now;
        const TariffDisplay d = issue("Tageskarte", "Erwachsener", c.from);
        EXPECT_EQ(d.start, c.start);
        EXPECT_EQ(d.choice.validFrom, c.shown);
        EXPECT_EQ(d.fromTime, "00:00:00");
        EXPECT_EQ(d.validFromMax, (DateTime{2025, 9, 30, 23, 59, 59}));
    }
}

TEST_F(Profile, OneDayCardEndsAtMidnightOfItsDay) {
    const TariffDisplay d = issue("Tageskarte", "Erwachsener", now.Date());
    ASSERT_TRUE(d.row);
    EXPECT_EQ(d.lfdn, 11);
    EXPECT_EQ(d.validTo, "03.02.2025 23:59:59");
    EXPECT_EQ(d.validToCaption, "Gültig bis");
    EXPECT_EQ(d.season, "10.01.2025 - 31.03.2025");
    EXPECT_EQ(d.price, "  62.50");
    EXPECT_EQ(d.seasons.size(), 2u);  // winter and summer rows of the pair
    EXPECT_EQ(d.seasons[1].text, "01.06.2025 - 30.09.2025");
    EXPECT_EQ(d.seasons[1].lfdn, 14);
    // A week card: seven days less a second.
    EXPECT_EQ(issue("Wochenkarte", "Erwachsener", now.Date()).validTo, "09.02.2025 23:59:59");
}

TEST_F(Profile, DepositCardsRunToTheSeasonEnd) {
    TariffDisplay d = issue("Saisonkarte", "Erwachsener", now.Date(), true);
    EXPECT_TRUE(d.depositEnabled);
    EXPECT_TRUE(d.choice.deposit);
    EXPECT_EQ(d.validToCaption, "Gültig bis max.");
    EXPECT_EQ(d.validTo, "31.03.2025 23:59:59");
    // A season card without deposit also lasts its season (it has no day count).
    d = issue("Saisonkarte", "Erwachsener", now.Date(), false);
    EXPECT_EQ(d.validToCaption, "Gültig bis");
    EXPECT_EQ(d.validTo, "31.03.2025 23:59:59");
    // A row that may not be sold as a deposit card unchecks and disables the box.
    d = issue("Tageskarte", "Erwachsener", now.Date(), true);
    EXPECT_FALSE(d.depositEnabled);
    EXPECT_FALSE(d.choice.deposit);
    EXPECT_EQ(d.validToCaption, "Gültig bis");
}

TEST_F(Profile, ADayBetweenSeasonsSelectsNoRow) {
    const TariffDisplay d = issue("Tageskarte", "Erwachsener", {2025, 5, 1});
    EXPECT_TRUE(d.selection);
    EXPECT_FALSE(d.row);
    EXPECT_EQ(d.lfdn, -1);
    EXPECT_EQ(d.season, "");
    EXPECT_EQ(d.price, "");
    EXPECT_FALSE(d.depositEnabled);
    EXPECT_EQ(d.start, (DateTime{2025, 5, 1}));
}

TEST_F(Profile, TheUnchangedPickerFollowsAPairWithoutPrice) {
    // "Schüler" only buys guest cards: choosing it switches the card type.
    TariffDisplay d = issue("Tageskarte", "Schüler", now.Date(), false, "cbReka");
    EXPECT_EQ(d.choice.cardType, card("Gästekarte"));
    EXPECT_EQ(d.choice.personType, person("Schüler"));
    EXPECT_EQ(d.lfdn, 15);
    // The same pair after a card type change (or none) switches the person type.
    for (std::string_view sender : {"cbLiKa", ""}) {
        d = issue("Saisonkarte", "Kind", now.Date(), false, sender);
        EXPECT_EQ(d.choice.cardType, card("Saisonkarte"));
        EXPECT_EQ(d.choice.personType, person("Erwachsener"));
        EXPECT_EQ(d.lfdn, 13);
    }
    // The sender rule ignores letter case.
    EXPECT_EQ(issue("Tageskarte", "Schüler", now.Date(), false, "CBREKAWL").choice.cardType,
              card("Gästekarte"));
}

TEST_F(Profile, NoSelectionOrThePreProductionPage) {
    TariffChoice none{-1, 0, now.Date(), false};
    EXPECT_FALSE(ComputeTariff(p, lists, TariffPage::Issue, {}, none, now).selection);
    // The pre-production page lists the seasons and starts today.
    TariffChoice c{card("Tageskarte"), person("Erwachsener"), {2025, 7, 1}, false};
    const TariffDisplay d = ComputeTariff(p, lists, TariffPage::PreProduction, {}, c, now);
    EXPECT_EQ(d.start, now.Date());
    EXPECT_EQ(d.seasons.size(), 2u);
    EXPECT_FALSE(d.row);
    EXPECT_EQ(d.choice.validFrom, (DateTime{2025, 7, 1}));  // the issue page's date stays
}

TEST_F(Profile, PriceRowOfADay) {
    EXPECT_EQ(FindPriceRow(p, 1, 1, {2025, 3, 31}), 0u);
    EXPECT_EQ(FindPriceRow(p, 1, 1, {2025, 6, 1}), 3u);
    EXPECT_FALSE(FindPriceRow(p, 1, 1, {2025, 4, 1}));
    EXPECT_FALSE(FindPriceRow(p, 9, 1, {2025, 2, 1}));
}

}  // namespace
}  // namespace mirandol::issue
