// quillet-cli against server-sim: the command line, the JSON and the exit
// status a service technician relies on.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "serversim/server_sim.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

// One run of quillet-cli: its exit status and its standard output as JSON, or a discarded value
// when the output was not JSON.
struct CliResult {
    int status;
    nlohmann::json out;
};

// Each test gets its own simulator, since sim is a member of a fixture that is constructed per
// test.
class QuilletCli : public ::testing::Test {
  protected:
    // Runs quillet-cli with the simulator's member and PIN over plain HTTP
    // (unless `connection` names other options).
    CliResult run(std::vector<std::string> args, std::vector<std::string> connection = {}) {
        // With no connection options given, the CLI talks plain HTTP to the simulator's HTTP port
        // with --ssl 0.
        if (connection.empty())
            connection = {"--url", "127.0.0.1", "--port", std::to_string(sim.httpPort()),
                          "--ssl", "0"};
        // Order of the command line: connection options first, then the simulator's credentials,
        // then the test's own arguments (such as --log-dir and the command).
        std::vector<std::string> all = connection;
        for (const std::string& a :
             {std::string("--qlid"), std::to_string(sim.qlid()), std::string("--pin"), sim.pinc()})
            all.push_back(a);
        all.insert(all.end(), args.begin(), args.end());
        const auto r = testsupport::runProgram(testsupport::binPath("quillet-cli").string(), all);
        // Parsing without exceptions turns output that is not JSON into a test failure instead of
        // a thrown error, and the test goes on.
        CliResult result{r.status, nlohmann::json::parse(r.output, nullptr, false)};
        EXPECT_FALSE(result.out.is_discarded()) << r.output;
        return result;
    }
    // Options for the HTTPS port. --ssl is not set unless `extra` sets it.
    std::vector<std::string> https(std::vector<std::string> extra) {
        std::vector<std::string> c = {"--url", "127.0.0.1", "--port",
                                      std::to_string(sim.httpsPort())};
        c.insert(c.end(), extra.begin(), extra.end());
        return c;
    }

    serversim::ServerSim sim;
};

}  // namespace

TEST_F(QuilletCli, StartupOverHttpAndHttps) {
    auto r = run({"startup"});
    ASSERT_EQ(r.status, 0) << r.out.dump();
    EXPECT_EQ(r.out["ok"], true);
    EXPECT_EQ(r.out["result"], 0);
    EXPECT_EQ(r.out["error"], "");
    const auto& record = r.out["record"];
    EXPECT_EQ(record["PKT"]["name"], "Bergbahnen Almtal Talstation");
    EXPECT_EQ(record["PKT"]["mdud"], "2024-11-15T10:00:00");
    EXPECT_EQ(record["PGS"]["cver"], 1.14);
    ASSERT_TRUE(record["TCT"].is_array());
    EXPECT_FALSE(record["TCT"].empty());
    EXPECT_TRUE(record["TCT"][0]["prei"].is_number());
    // No TCZ entry may carry tznr 8, matching the pruning checked in the ServerLink startup test.
    for (const auto& t : record["TCZ"]) EXPECT_NE(t["tznr"], 8);

    // Without a CA file the certificate is not accepted. That is a transport failure, shown by
    // result -1 and exit status 1, not a server refusal.
    r = run({"startup"}, https({}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["ok"], false);
    EXPECT_EQ(r.out["result"], -1);
    EXPECT_NE(r.out["error"], "");

    // The same HTTPS start succeeds either with the simulator's certificate as CA or with
    // --insecure.
    r = run({"startup"}, https({"--cafile", sim.certPath().string()}));
    EXPECT_EQ(r.status, 0) << r.out.dump();
    r = run({"startup"}, https({"--insecure", "--ssl", "1"}));
    EXPECT_EQ(r.status, 0) << r.out.dump();
}

TEST_F(QuilletCli, ProduceStatusNewCardTicketInfoWhitelist) {
    auto r =
        run({"produce", "tznr=1", "tpnr=1", "prei=62.50", "pmod=2", "gesc=1",
             "akad=", "vorn=Jürgen", "nacn=O'Hara", "fdat=" + std::string([] {
                                                        // Today's local date as YYYY-MM-DD, so fdat matches
                                                        // the date by which the simulator keeps its prices.
                                                        std::time_t t = std::time(nullptr);
                                                        std::tm l{};
                                                        localtime_r(&t, &l);
                                                        char b[16];
                                                        std::strftime(b, sizeof b, "%Y-%m-%d", &l);
                                                        return std::string(b);
                                                    }())});
    ASSERT_EQ(r.status, 0) << r.out.dump();
    const int serial = r.out["result"];
    EXPECT_EQ(r.out["record"]["rslt"], serial);
    EXPECT_EQ(r.out["record"]["ticket"]["nacn"], "O'Hara");
    EXPECT_EQ(r.out["record"]["ticket"]["vorn"], "Jürgen");
    EXPECT_EQ(r.out["record"]["ticket"]["prei"], 62.5);
    // A paper sale sends no <chid> element.
    EXPECT_EQ(sim.lastRequestBody().find("<chid>"), std::string::npos);

    r = run({"status", "srnr=" + std::to_string(serial), "stat=2", "chid=12", "dtsn=0"});
    EXPECT_EQ(r.status, 0) << r.out.dump();
    // A status change answers with an empty JSON object as its record.
    EXPECT_EQ(r.out["record"], nlohmann::json::object());
    EXPECT_EQ(sim.ticket(serial)["stat"], 2);

    r = run({"newcard", "srnr=" + std::to_string(serial), "chid=6", "dtsn=04ABCDEF", "ckwl=1"});
    ASSERT_EQ(r.status, 0) << r.out.dump();
    // newcard answers with a fresh serial in result.
    const int renewed = r.out["result"];
    EXPECT_FALSE(r.out["record"]["ticket"]["imrf"].get<std::string>().empty());

    r = run({"ticketinfo", "srnr=" + std::to_string(renewed)});
    ASSERT_EQ(r.status, 0) << r.out.dump();
    EXPECT_EQ(r.out["record"]["srnr"], renewed);
    EXPECT_EQ(r.out["record"]["nacn"], "O'Hara");
    r = run({"ticketinfo", "imaq=QL20417-04599120"});
    EXPECT_EQ(r.out["record"]["vmnr"], 20417);
    // fdat comes back as a full date and time of 19 characters, for example "2024-11-15T10:00:00".
    EXPECT_EQ(r.out["record"]["fdat"].get<std::string>().size(), 19u);

    r = run({"whitelist", "chid=6", "dtsn=04000001", "tznr=5", "tpnr=1", "fdat=2026-12-01T08:00:00",
             "tdat=2099-04-30"});
    ASSERT_EQ(r.status, 0) << r.out.dump();
    EXPECT_EQ(r.out["record"]["lfdn"], 501);
    // The date-only tdat is stored with time 00:00:00 appended.
    EXPECT_EQ(sim.whitelist()[0]["tdat"], "2099-04-30T00:00:00");
}

TEST_F(QuilletCli, RefusalsAndBadArgumentsFail) {
    // A server refusal (here -30) also makes the exit status 1 and sets ok to false.
    auto r = run({"ticketinfo", "srnr=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["ok"], false);
    EXPECT_EQ(r.out["result"], -30);
    EXPECT_NE(r.out["error"], "");

    // Called directly, because run() always adds the simulator's real PIN.
    const auto wrongPin = testsupport::runProgram(
        testsupport::binPath("quillet-cli").string(),
        {"--url", "127.0.0.1", "--port", std::to_string(sim.httpPort()), "--ssl", "0", "--qlid",
         std::to_string(sim.qlid()), "--pin", "nope", "startup"});
    EXPECT_EQ(wrongPin.status, 1);
    const auto j = nlohmann::json::parse(wrongPin.output);
    EXPECT_EQ(j["result"], -11);
    EXPECT_EQ(j["error"], "PIN ist falsch");

    // The request log is cleared first, so the check after the loop shows that each bad command
    // was rejected before anything was sent.
    sim.clearRequests();
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"produce", "tznr=1"},
                                               {"status", "srnr=1", "stat=x", "chid=12", "dtsn=0"},
                                               {"whitelist", "chid=6", "dtsn=1", "tznr=5", "tpnr=1",
                                                "fdat=2026-13-01", "tdat=2027-01-01"},
                                               {"ticketinfo"},
                                               {"frobnicate"},
                                               {"startup", "extra=1"}}) {
        r = run(bad);
        EXPECT_EQ(r.status, 1) << bad[0];  // a usage error: not ok
        EXPECT_EQ(r.out["ok"], false) << bad[0];
    }
    EXPECT_TRUE(sim.requests().empty());  // none of them reached the server
}

TEST_F(QuilletCli, LogDirGetsTheExchange) {
    testsupport::TempDir dir;
    // --log-dir comes after the credentials, showing that options are also accepted after --pin.
    auto r = run({"--log-dir", dir.path().string(), "startup"});
    ASSERT_EQ(r.status, 0);
    int sent = 0, received = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        sent += name.starts_with("Send_");
        received += name.starts_with("Recv_");
    }
    // One startup exchange writes exactly one Send_ file and one Recv_ file.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(received, 1);
}

TEST_F(QuilletCli, ServerThatNeverAnswersEndsAfterTheWait) {
    sim.addFault(nlohmann::json{{"kind", "hang"}, {"op", "ticketinfo"}});
    const auto r = run({"ticketinfo", "srnr=4600017"});
    // Status 1, rather than runProgram's -1 for a program it had to kill, shows the CLI gave up by
    // itself within runProgram's wait.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out["ok"], false);
    EXPECT_EQ(r.out["result"], -1);
    EXPECT_EQ(r.out["error"], "");
    // The hang fault has no count, so it stays active until it is cleared.
    sim.clearFaults();
}
