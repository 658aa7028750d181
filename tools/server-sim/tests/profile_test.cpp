/*
 * Checks how the simulator's profile text is loaded: the sample profile from the source tree with
 * its member data, tables, layouts and preset tickets, error messages that name the source and
 * line, and dates written relative to the day of loading. kToday is passed as that day so relative
 * dates give fixed results.
 */
#include "profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace serversim {
namespace {

const DateTime kToday{2026, 12, 12, 0, 0, 0};

TEST(Profile, SampleProfileLoads) {
    // The variable must point at the source tree; if it is unset the test fails rather than being
    // skipped.
    const char* source = std::getenv("MIRANDOL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Profile p = loadProfile(std::string(source) + "/data/server-sim/profile.txt", kToday);
    EXPECT_EQ(p.qlid, 10234);
    EXPECT_EQ(p.pinc, "8352");
    EXPECT_EQ(p.memberName(), "Bergbahnen Almtal Talstation");
    EXPECT_EQ(p.pgsValue("opos"), 1);
    EXPECT_EQ(p.cardTypes.size(), 8u);
    EXPECT_EQ(p.cardType(7)->tzbz, "Gästekarte");
    ASSERT_FALSE(p.prices.empty());
    // Relative dates follow the day of loading; fixed ones stay.
    const PriceRow* current = nullptr;
    for (const auto& row : p.prices)
        if (row.lfdn == 301) current = &row;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->fdat.wire(), "2026-11-28T00:00:00");
    EXPECT_EQ(current->tdat.wire(), "2027-04-11T23:59:59");
    EXPECT_EQ(p.prices.front().tdat.wire(), "2026-04-12T23:59:59");
    ASSERT_EQ(p.layouts.size(), 1u);
    EXPECT_EQ(p.layouts[0].variables.size(), 16u);
    EXPECT_EQ(p.presetTickets.size(), 3u);
    // Record rows keep the wire order of their fields with defaults filled in.
    EXPECT_EQ(p.pkt.front().first, "part");
    EXPECT_EQ(p.pkt.size(), 37u);
    EXPECT_EQ(p.pgs.size(), 17u);
}

TEST(Profile, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[member]\nqlid = x\n", "t:2: not a whole number"},
        {"[member]\nqlid = 1\npinc = 1\n[TCT]\ntznr | tpnr\n1 | 2\n", "column \"lfdn\" missing"},
        {"[member]\nqlid = 1\npinc = 1\n[TCP]\ntpnr | tpbz\n1 | a | b\n", "t:6: row has 3 cells"},
        {"[member]\nqlid = 1\npinc = 1\n[PKT]\nnope = 1\n", "unknown field \"nope\""},
        {"[member]\nqlid = 1\npinc = "
         "1\n[TCT]\ntznr|tpnr|lfdn|fdat|tdat|prei\n1|1|1|2026-02-30|today|1\n",
         "not a date"},
        {"[member]\nqlid = 1\npinc = 1\n[imrf]\nlayout = 1/4\nset 2 = serial\n",
         "not in the layout"},
        {"[member]\nqlid = 1\npinc = 1\n[imrf]\nfield = 9/6\nlayout = 1/4, 2/4\n",
         "outside the image"},
        {"[member]\nqlid = 1\n", "qlid and pinc is required"},
        {"[elsewhere]\n", "unknown section"},
    };
    // Only ProfileError is caught; any other exception escapes and fails the test.
    for (const auto& c : cases) {
        try {
            parseProfile(c.text, "t", kToday);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Profile, RelativeDates) {
    EXPECT_EQ(parseProfileDate("today", kToday)->wire(), "2026-12-12T00:00:00");
    EXPECT_EQ(parseProfileDate("today+20", kToday)->wire(), "2027-01-01T00:00:00");
    EXPECT_EQ(parseProfileDate("today-1T23:59:59", kToday)->wire(), "2026-12-11T23:59:59");
    // An unknown operator or month 13 gives a result that tests false instead of throwing.
    EXPECT_FALSE(parseProfileDate("today*2", kToday));
    EXPECT_FALSE(parseProfileDate("2026-13-01", kToday));
}

}  // namespace
}  // namespace serversim
