// The ticket counter in "Vendrix.INI" and the system variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/clock.h"
#include "library_state.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace {

class CounterTest : public ::testing::Test {
  protected:
    // The profile is written under MIRANDOL_HOME, so each test gets its own empty directory.
    void SetUp() override { setenv("MIRANDOL_HOME", dir_.path().c_str(), 1); }
    void TearDown() override { unsetenv("MIRANDOL_HOME"); }
    std::string Profile() {
        std::ifstream in(dir_ / "Vendrix.INI");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    testsupport::TempDir dir_;
};

TEST_F(CounterTest, Rules) {
    // Traced through: with no file the counter reads 1; -2 raises it to 2; -5 is neither a read
    // nor a store, so it answers 2; 40 stores and answers 2; -1 answers 40.
    EXPECT_EQ(CTickObject::Counter(-1), 1);  // default without a file
    EXPECT_EQ(CTickObject::Counter(-2), 2);  // counts up, answers the new value
    EXPECT_EQ(CTickObject::Counter(-5), 2);
    EXPECT_EQ(CTickObject::Counter(40), 2);  // stores, answers the previous value
    EXPECT_EQ(CTickObject::Counter(-1), 40);
    EXPECT_EQ(CTickObject::Counter(0), 40);
    // 0 was stored the same way as 40, so counting up from it gives 1, which is then written as
    // Counter=1.
    EXPECT_EQ(CTickObject::Counter(-2), 1);
    EXPECT_NE(Profile().find("[CONST]"), std::string::npos);
    EXPECT_NE(Profile().find("Counter=1"), std::string::npos);
}

TEST_F(CounterTest, KeepsOtherKeys) {
    // CRLF lines and a second section test that only the Counter key is rewritten.
    std::ofstream(dir_ / "Vendrix.INI") << "[CONST]\r\nOther=5\r\nCounter=9\r\n[More]\r\nA=1\r\n";
    EXPECT_EQ(CTickObject::Counter(-2), 10);
    const std::string text = Profile();
    EXPECT_NE(text.find("Other=5"), std::string::npos);
    EXPECT_NE(text.find("Counter=10"), std::string::npos);
    EXPECT_NE(text.find("[More]"), std::string::npos);
}

TEST_F(CounterTest, UserConfigFolderWithoutStationFolder) {
    unsetenv("MIRANDOL_HOME");
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    // Without MIRANDOL_HOME the file goes to XDG_CONFIG_HOME/mirandol; storing 7 answers the
    // default of 1 because no file existed yet.
    EXPECT_EQ(CTickObject::Counter(7), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "mirandol" / "Vendrix.INI"));
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CounterTest, SystemVariables) {
    common::ManualClock clock(common::DateTime{2024, 1, 15, 10, 20, 30});
    // The library reads "now" from this global clock, so variable 20000 gets the fixed time shown.
    vendrix::State().clock = &clock;
    CTickObject::Counter(12);
    CTickObject t;
    const ZRTime ticketTime{59, 59, 23, 30, 2, 112};  // 30 March 2012
    t.SetSystemVariables(&ticketTime);
    EXPECT_EQ(t.Variables().Find(20004)->i, 12);
    EXPECT_EQ(std::string(t.GetCharVariable(20001)), "30032020 235959");  // 8 years added
    EXPECT_EQ(std::string(t.GetCharVariable(20000)), "15012024 102030");  // now, on the clock
    // The global clock is restored before the remaining checks, so it cannot leak into later
    // tests.
    vendrix::State().clock = &common::SystemClock();
    EXPECT_EQ(t.Variables().Find(20002)->type, 'S');
    EXPECT_LT(t.Variables().Find(20003)->s.size(), 32u);
    const ZRTime later{0, 0, 12, 1, 0, 117};
    // A second call overwrites 20001; this time shows as given, 1 January 2017 at 12:00:00, with
    // no years added.
    t.SetSystemVariables(&later);
    EXPECT_EQ(std::string(t.GetCharVariable(20001)), "01012017 120000");
}

}  // namespace
