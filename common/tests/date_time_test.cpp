/*
 * Checks DateTime's serial day numbers, calendar arithmetic across month, year and leap days,
 * validity and ISO text. It also checks that ManualClock moves time only when told to, and that
 * the system clock's steady time does not go backwards.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include "common/clock.h"

namespace common {
namespace {

// 1899-12-30 is serial 0 and days count from there with the real calendar: 1900-01-01 is 2, plus
// 31 January days plus 28 February days gives 61 for 1900-03-01. Before day 0 the time of day is
// added to a negative whole day: 1899-12-29 18:00 is -1 + 0.75.
TEST(DateTime, SerialDaysAgreeWithTheStationsDateScale) {
    struct Case {
        DateTime t;
        double serial;
    } cases[] = {
        {DateTime{}, 0.0},
        {{1899, 12, 31, 0, 0, 0}, 1.0},
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{1900, 3, 1, 0, 0, 0}, 61.0},
        {{2024, 3, 5, 12, 0, 0}, 45356.5},
        {{2016, 3, 1, 12, 0, 0}, 42430.5},
        {{1899, 12, 29, 18, 0, 0}, -1.0 + 0.75},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ToSerial(c.t), c.serial) << c.t.Iso();
}

TEST(DateTime, ArithmeticCrossesMonthYearAndLeapDays) {
    EXPECT_EQ(AddDays({2024, 2, 28, 9, 30, 0}, 1), (DateTime{2024, 2, 29, 9, 30, 0}));
    EXPECT_EQ(AddDays({2023, 2, 28, 0, 0, 0}, 1), (DateTime{2023, 3, 1, 0, 0, 0}));
    EXPECT_EQ(AddDays({2025, 1, 1, 0, 0, 0}, -1), (DateTime{2024, 12, 31, 0, 0, 0}));
    EXPECT_EQ(AddSeconds({2024, 12, 31, 23, 59, 59}, 1), (DateTime{2025, 1, 1, 0, 0, 0}));
    EXPECT_EQ(AddSeconds({2025, 1, 1, 0, 0, 0}, -1), (DateTime{2024, 12, 31, 23, 59, 59}));
    EXPECT_EQ(SecondsBetween({2024, 12, 31, 23, 0, 0}, {2025, 1, 1, 1, 0, 0}), 7200);
    EXPECT_EQ(SecondsBetween({2025, 1, 1, 1, 0, 0}, {2024, 12, 31, 23, 0, 0}), -7200);
}

TEST(DateTime, ValidityAndText) {
    EXPECT_TRUE((DateTime{2024, 2, 29, 23, 59, 59}).Valid());
    EXPECT_FALSE((DateTime{2023, 2, 29, 0, 0, 0}).Valid());
    EXPECT_FALSE((DateTime{2031, 13, 1, 0, 0, 0}).Valid());
    EXPECT_FALSE((DateTime{2024, 1, 1, 24, 0, 0}).Valid());
    EXPECT_TRUE(DateTime{}.IsZero());
    EXPECT_EQ((DateTime{2016, 3, 1, 7, 8, 9}).Iso(), "2016-03-01T07:08:09");
    EXPECT_LT((DateTime{2016, 3, 1, 7, 8, 9}), (DateTime{2016, 3, 1, 7, 8, 10}));
}

TEST(ManualClock, SleepAdvancesTimeWithoutWaitingAndCrossesMidnight) {
    ManualClock clock(DateTime{2024, 12, 31, 23, 59, 59});
    const int64_t start = clock.SteadyMs();
    // Sleep moves steady time and the millisecond, but Now stays at 23:59:59 because 800 ms is
    // under a second. Advance(200) completes the second and rolls into the new year. Slept counts
    // only Sleep.
    clock.Sleep(800);
    EXPECT_EQ(clock.SteadyMs() - start, 800);
    EXPECT_EQ(clock.Now(), (DateTime{2024, 12, 31, 23, 59, 59}));
    EXPECT_EQ(clock.Millisecond(), 800);
    clock.Advance(200);
    EXPECT_EQ(clock.Millisecond(), 0);
    EXPECT_EQ(clock.Now(), (DateTime{2025, 1, 1, 0, 0, 0}));
    EXPECT_EQ(clock.Today(), (DateTime{2025, 1, 1, 0, 0, 0}));
    EXPECT_EQ(clock.Slept(), 800);
    clock.SetNow(DateTime{2025, 3, 1, 8, 0, 0});
    // 61250 ms is 61 s plus 250 ms, so the time becomes 08:01:01 with millisecond 250.
    clock.Advance(61250);
    EXPECT_EQ(clock.Now(), (DateTime{2025, 3, 1, 8, 1, 1}));
    EXPECT_EQ(clock.Millisecond(), 250);
}

// Real time can only be checked for order and ranges.
TEST(SystemClock, SteadyTimeNeverRunsBackwards) {
    Clock& clock = SystemClock();
    const int64_t a = clock.SteadyMs();
    const int64_t b = clock.SteadyMs();
    EXPECT_LE(a, b);
    EXPECT_TRUE(clock.Now().Valid());
    EXPECT_GE(clock.Millisecond(), 0);
    EXPECT_LT(clock.Millisecond(), 1000);
}

}  // namespace
}  // namespace common
