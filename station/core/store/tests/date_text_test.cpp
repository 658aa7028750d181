// Date and time text of the store.
#include <gtest/gtest.h>

#include "store/date_text.h"

namespace {

using common::DateTime;

TEST(DateText, ReadsByPosition) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    const DateTime zero{};
    const Case cases[] = {
        {"2024-03-05 07:08:09", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05", {2024, 3, 5, 0, 0, 0}},  // date only: midnight
        {"2024-02-30 10:00:00", zero},          // no such day: time 0
        {"2024-02-29 23:59:59", {2024, 2, 29, 23, 59, 59}},
        {"2023-02-29", zero},                            // not a leap year
        {"2024-03-05 07:08:0", {2024, 3, 5, 0, 0, 0}},   // 18 characters: time ignored
        {"2024-03-05 25:00:00", {2024, 3, 5, 0, 0, 0}},  // invalid time ignored
        {"2024-03-05 07:60:00", {2024, 3, 5, 0, 0, 0}},
        {"2024-03-05T07:08:09", {2024, 3, 5, 7, 8, 9}},  // separators are not looked at
        {"2024-3-5", zero},                              // too short
        {"", zero},                                      // NULL column
        {"abcd-ef-gh", zero},
        {"0000-01-01", zero},
        {"2024-13-01", zero},
    };
    for (const Case& c : cases) EXPECT_EQ(store::ParseDateTime(c.text), c.expected) << c.text;
}

TEST(DateText, WritesWhatItReads) {
    const DateTime t{2024, 3, 5, 7, 8, 9};
    EXPECT_EQ(store::FormatDateTime(t), "2024-03-05 07:08:09");
    EXPECT_EQ(store::FormatDate(t), "2024-03-05");
    EXPECT_EQ(store::ParseDateTime(store::FormatDateTime(t)), t);
}

}  // namespace
