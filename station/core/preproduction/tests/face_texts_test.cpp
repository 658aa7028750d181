/*
 * Checks three face-text helpers against fixed cases: SeasonText for a validity span,
 * ReferenceText read back through FaceReference, and the picker names that CardTypeName and
 * PersonTypeName give for a number from a profile and the tariff lists.
 */
#include <gtest/gtest.h>

#include "issue/tariff.h"
#include "preproduction/face_texts.h"

namespace mirandol::preproduction {
namespace {

// A span inside one calendar year yields that year alone. A span that crosses a new year yields
// both years, even the one-day span from 31 December 2025 to 1 January 2026.
TEST(SeasonText, OneYearOrBothYears) {
    struct Case {
        common::DateTime start, end;
        const char* text;
    } cases[] = {
        {{2024, 12, 1, 0, 0, 0}, {2025, 4, 30, 23, 59, 59}, "2024/2025"},
        {{2025, 1, 1, 0, 0, 0}, {2025, 12, 31, 23, 59, 59}, "2025"},
        {{2025, 5, 15, 0, 0, 0}, {2025, 10, 26, 23, 59, 59}, "2025"},
        {{2025, 12, 31, 0, 0, 0}, {2026, 1, 1, 0, 0, 0}, "2025/2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(SeasonText(c.start, c.end), c.text);
}

// Zero and negative numbers both give dashes; positive ones follow the "W" in plain decimal.
TEST(ReferenceText, DashesWithoutARunningNumber) {
    EXPECT_EQ(FaceReference(ReferenceText(0)), "W---");
    EXPECT_EQ(FaceReference(ReferenceText(-3)), "W---");
    EXPECT_EQ(FaceReference(ReferenceText(1)), "W1");
    EXPECT_EQ(FaceReference(ReferenceText(1234)), "W1234");
}

// A number missing from the profile, and a profile entry that no list offers, both come back as an
// empty name.
TEST(TariffNames, ThePickerTextOfTheNumber) {
    server::TProfile profile;
    profile.cardTypes = {{5, "Saisonkarte", "SAIS"}, {1, "Tageskarte", "1T"}};
    profile.personCategories = {{1, "Erwachsener", "ERW"}, {3, "Kind", "KIN"}};
    issue::TariffLists lists;
    lists.cardTypes = {{"Tageskarte (1T)", 1}, {"Saisonkarte", 0}};
    lists.personTypes = {{"Kind", 1}};
    EXPECT_EQ(CardTypeName(profile, lists, 1), "Tageskarte (1T)");
    EXPECT_EQ(CardTypeName(profile, lists, 5), "Saisonkarte");
    EXPECT_EQ(CardTypeName(profile, lists, 9), "");
    EXPECT_EQ(PersonTypeName(profile, lists, 3), "Kind");
    EXPECT_EQ(PersonTypeName(profile, lists, 1), "") << "offered by no picker";
}

}  // namespace
}  // namespace mirandol::preproduction
