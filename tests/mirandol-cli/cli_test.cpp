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

// The update check runs to its end; the waiting program is offered as at
// closing and put into place only with --yes.
TEST_F(CliFixture, UpdateCheckListsTheFilesWithTheirState) {
    testsupport::TempDir files;
    std::filesystem::create_directories(files / "Mirandol");
    std::ofstream(files / "Mirandol/mirandol") << "neues Programm";
    std::ofstream(files / "Mirandol/Hinweise.txt") << "neue Hinweise";
    std::ofstream(files / "manifest.txt") << "Mirandol/mirandol | 1.1.5\nMirandol/Hinweise.txt | 3\n";
    serversim::ServerSimOptions options;
    options.updateDir = files.path();
    startServer(options);
    writeStation(7, "Update URL=http://127.0.0.1:" + std::to_string(server->httpPort()) + "\r\n");
    std::ofstream(home / "mirandol") << "altes Programm";

    const std::string question =
        "Die automatische Systemerneuerung hat ein neues Programm geladen.\r"
        "Die neue Version hat die Nummer 1.1.5\r\rMöchten Sie die neue Version nun aktivieren?";
    auto r = run({"update-check"});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["messages"], nlohmann::json::array({"Suche nach neuen Versionen",
                                                        "Neue Version (1.1.5)", question}));
    EXPECT_EQ(r.out["files"], nlohmann::json::parse(R"([
        {"name": "Mirandol/mirandol", "state": "waiting"},
        {"name": "Mirandol/Hinweise.txt", "state": "current"}])"));

    r = run({"--yes", "update-check"});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["files"][0]["state"], "current");
    std::ifstream program(home / "mirandol");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(program)), {}), "neues Programm");

    // The service refusing the device: not ok, the reason among the messages.
    server->addFault(nlohmann::json{{"kind", "refuse"}, {"op", "getversions"}, {"rslt", -3},
                                    {"info", "Gesperrt"}});
    r = run({"update-check"});
    EXPECT_EQ(r.status, 1) << r.text;
    EXPECT_EQ(r.out["messages"].back(), "Fehler -3 (Gesperrt)");
    EXPECT_EQ(r.out["files"], nlohmann::json::array());
}

}  // namespace
}  // namespace clitest
