/*
 * Checks common::TextLess by sorting mixed names: letters compare without case or accents first,
 * and only texts whose letters match fall back to byte order, so "Kind" precedes "kind" and
 * "Strasse" precedes "Straße".
 */
#include "common/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(TextOrder, LettersWithoutCaseOrAccentsThenTheBytes) {
    std::vector<std::string> texts = {"Zwerg", "kind", "Ältere", "Über 65", "Erwachsener",
                                      "Straße", "Strasse", "Ältere", "Kind", "Aaron", "Éloïse",
                                      "Senior", "10er", "\xFF broken"};
    std::sort(texts.begin(), texts.end(), common::TextLess);
    const std::vector<std::string> expected = {
        "10er",  "Aaron",  "Ältere",  "Ältere", "Éloïse", "Erwachsener", "Kind",
        "kind",  "Senior", "Strasse", "Straße", "Über 65", "Zwerg",      "\xFF broken"};
    EXPECT_EQ(texts, expected);
    // Equal texts must not compare less, since std::sort needs a strict weak order.
    EXPECT_FALSE(common::TextLess("Kind", "Kind"));
}

}  // namespace
