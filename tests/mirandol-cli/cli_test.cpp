// mirandol-cli as a script sees it: command line, JSON and exit status.
#include "cli_fixture.h"

#include <fstream>

#include "settings/station_settings.h"

namespace clitest {
namespace {

using mirandol::gtReadomatV2i;

// Calls the binary directly, without the fixture's `--home`, because help and version need no
// station. The version is "1.14", the station's own version text.
TEST_F(CliFixture, HelpVersionAndUsageErrors) {
    const auto help = testsupport::runProgram(testsupport::binPath("mirandol-cli").string(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("usage: mirandol-cli"), std::string::npos);
    EXPECT_NE(help.output.find("status"), std::string::npos);
    const auto version =
        testsupport::runProgram(testsupport::binPath("mirandol-cli").string(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "mirandol-cli 1.14\n");

    // Each case is a usage error: no command, an unknown command, `--timeout` without a value or
    // with one that is not a number, an unknown option, an extra argument, and `--all` on
    // `resend`. Each must exit with 2 and write nothing to standard output. SCOPED_TRACE names the
    // failing case.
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
    // A directory in place of the database file makes the store fail to open. The program must
    // still print its JSON object, with that one message, and exit with 1.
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
    // The member reported is the `qlid` of the simulated server.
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
    // The manifest pairs each file with a version. The server offers this folder, the station's
    // extra "Update URL" line points to its HTTP port, and `home/mirandol` holds the old program.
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
    // Without `--yes` the question goes unanswered, so the program file stays "waiting" and
    // `home/mirandol` keeps its old content.
    auto r = run({"update-check"});
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["messages"], nlohmann::json::array({"Suche nach neuen Versionen",
                                                        "Neue Version (1.1.5)", question}));
    EXPECT_EQ(r.out["files"], nlohmann::json::parse(R"([
        {"name": "Mirandol/mirandol", "state": "waiting"},
        {"name": "Mirandol/Hinweise.txt", "state": "current"}])"));

    // With `--yes` the waiting file is put into place: it is then "current", and `home/mirandol`
    // holds the new content.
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

namespace clitest {
namespace {

// The sales list and the report under a filter, as the filter dialog sets
// it; the report names card types as the login profile does.
TEST_F(CliFixture, SalesAndReportUnderAFilter) {
    // Only the server is started; the sales list and the report need no device. An empty store
    // lists no sales.
    startServer();
    writeStation(7);
    const auto empty = run({"sales", "--all"});
    ASSERT_EQ(empty.status, 0) << empty.text;
    EXPECT_EQ(empty.out["sales"], nlohmann::json::array());
    const std::string q = std::to_string(server->qlid());
    // Three rows belong to the server's `qlid`. Row 4 has `qlid` 1 and must never appear in a
    // list. Row 1 lies one second before 1 March, and row 2 has `stat` 3.
    const auto inserted = testsupport::runProgram(
        "/usr/bin/sqlite3", {(home / "Mirandol.db3").string()}, {},
        "INSERT INTO verkauf (qlid,prod,srnr,stat,tznr,tpnr,nacn,prei,depf) VALUES"
        " (" +
            q +
            ",'2016-02-29 23:59:59',1,2,2,1,'M\xC3\xBCller',10,-1),"
            " (" +
            q +
            ",'2016-03-01 08:00:00',2,3,2,1,'Hans-M\xC3\xBChl',5,-1),"
            " (" +
            q +
            ",'2016-03-01 09:00:00',3,2,2,1,'Berg',7,-1),"
            " (1,'2016-03-01 10:00:00',4,2,2,1,'M\xC3\xBCller',9,-1);");
    ASSERT_EQ(inserted.status, 0);

    const auto serials = [](const CliResult& r) {
        std::vector<int> out;
        for (const auto& sale : r.out["sales"]) out.push_back(sale["srnr"]);
        return out;
    };
    // "Bis" before "Von": the single day 1 March 2016, newest first.
    const auto day = run({"sales", "--from", "2016-03-01", "--to", "2016-02-01"});
    ASSERT_EQ(day.status, 0) << day.text;
    // Rows 1 and 4 are left out (by the date and by `qlid`), and rows 3 and 2 come newest first.
    // `prod` is written in ISO form with a "T".
    EXPECT_EQ(serials(day), (std::vector<int>{3, 2}));
    EXPECT_EQ(day.out["sales"][0]["prod"], "2016-03-01T09:00:00");
    // Rows 2 and 1 match. Row 2 has the fragment after "Hans-", so the match is on a part of the
    // name, not only its start.
    EXPECT_EQ(serials(run({"sales", "--all", "--name", "M\xC3\xBC"})), (std::vector<int>{2, 1}));
    // `--all` together with a date is a usage error.
    EXPECT_EQ(run({"sales", "--all", "--from", "2016-03-01"}).status, 2);
    // A value that reads like one of Qt's own options is still the command's.
    const auto qtLike = run({"sales", "--name", "-platform", "--all"});
    EXPECT_EQ(qtLike.status, 0) << qtLike.text;
    EXPECT_EQ(serials(qtLike), std::vector<int>{});

    // Prices with the decimal separator of the operators' locale.
    const auto pdf = home / "tag.pdf";
    // `LC_ALL` is set only around the report run and removed afterwards, so that later runs keep
    // the test's own locale.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const auto report =
        run({"report", "--pdf", pdf.string(), "--from", "2016-03-01", "--to", "2016-03-01"});
    unsetenv("LC_ALL");
    ASSERT_EQ(report.status, 0) << report.text;
    EXPECT_EQ(report.out["file"], pdf.string());
    EXPECT_EQ(report.out["pages"], 1);
    const std::string text =
        testsupport::runProgram("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"}).output;
    // On 1 March, row 2 (`stat` 3, price 5) is shown in parentheses, and the day total of € 7,00
    // is row 3's price alone.
    for (const char* part : {"Filter: Produziert vom 01.03.2016 bis 01.03.2016 23:59:59",
                             "3-Tageskarte / Erwachsener", "(€ 5,00)", "Gesamt pro Tag: € 7,00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // A report without `--pdf` is a usage error.
    EXPECT_EQ(run({"report", "--from", "2016-03-01"}).status, 2);  // --pdf is required
}

}  // namespace
}  // namespace clitest
