// mirandol-cli as a script sees it: command line, JSON and exit status.
#include "cli_fixture.h"

#include <fstream>

#include "settings/station_settings.h"

namespace clitest {
namespace {

using mirandol::gtReadomatV2i;

TEST_F(CliFixture, HelpVersionAndUsageErrors) {
    const auto help = testsupport::runProgram(testsupport::binPath("mirandol-cli").string(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: mirandol-cli"), std::string::npos);
    EXPECT_NE(help.output.find("status"), std::string::npos);
    const auto version =
        testsupport::runProgram(testsupport::binPath("mirandol-cli").string(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "mirandol-cli 1.14\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"--timeout"}, {"--timeout", "soon", "status"},
          {"--colour", "status"}, {"status", "extra"}, {"resend", "--all"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.text, "");  // the usage text goes to standard error
    }
}

TEST_F(CliFixture, StatusWithoutStoreEndsWithTheStationsMessage) {
    writeStation(7);
    std::filesystem::create_directory(home / "Mirandol.db3");  // a folder where the file should be
    const auto r = run({"status"});
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(r.out.is_object()) << r.text;
    EXPECT_EQ(r.out["ok"], false);
    EXPECT_EQ(r.out["messages"],
              nlohmann::json::array({"Kann Datenbank nicht öffnen ! - Programm wird beendet !"}));
    EXPECT_EQ(r.out["logged_in"], false);
}

TEST_F(CliFixture, StatusLogsInAndConnects) {
    startServer();
    startDevice();
    writeStation(gtReadomatV2i);
    const auto r = run({"status"});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["messages"], nlohmann::json::array());
    EXPECT_EQ(r.out["logged_in"], true);
    EXPECT_EQ(r.out["member"], server->qlid());
    EXPECT_EQ(r.out["location"], "Bergbahnen Almtal Talstation");
    EXPECT_EQ(r.out["device_type"], "Readomat V2i");
    EXPECT_EQ(r.out["device_state"], "Verbunden");
    EXPECT_EQ(r.out["device_version"], device->show()["version"]);
    EXPECT_EQ(r.out["unconfirmed"], 0);
    EXPECT_EQ(r.out["unwritten"], 0);
    // Keys in the contract's order.
    EXPECT_EQ(r.text.find("\"ok\""), r.text.find('"'));
}

}  // namespace
}  // namespace clitest
