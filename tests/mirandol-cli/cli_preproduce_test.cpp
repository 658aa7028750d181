// Pre-production through mirandol-cli on a simulated Inkora Max: a run
// with its progress lines, and a run killed (SIGKILL) in the middle that the
// next run resumes without registering a card twice.
#include <signal.h>

#include <fstream>
#include <set>

#include "cli_fixture.h"
#include "settings/station_settings.h"
#include "store/pre_production_journal.h"

namespace clitest {
namespace {

// The feed's value "Schacht 1" is deliberately the last element, so that a test can swap the feed
// alone through `args.back()`, as CommandLineProblems does with "Schacht 7".
const std::vector<std::string> kTariff{"--card-type", "Saisonkarte", "--person-type",
                                       "Erwachsener", "--feed", "Schacht 1"};

// Builds `preproduce --count <count>` followed by the tariff. For example, `preproduce("3")` gives
// nine arguments ending in "Schacht 1". The count is passed as text so that a test can send a
// value that is not a number.
std::vector<std::string> preproduce(const std::string& count) {
    std::vector<std::string> args{"preproduce", "--count", count};
    args.insert(args.end(), kTariff.begin(), kTariff.end());
    return args;
}

// Returns true if any message contains `part` anywhere, and false for an empty array. Every
// element must be a JSON string, because `get<std::string>` throws on anything else.
bool mentions(const nlohmann::json& messages, const std::string& part) {
    for (const auto& m : messages)
        if (m.get<std::string>().find(part) != std::string::npos) return true;
    return false;
}

class CliPreProduction : public CliFixture {
  protected:
    // The device gets tray cards and the home folder as its output before the station is written.
    // The file GC000020.TED is copied into home for the run to find there.
    void SetUp() override {
        startServer();
        startDevice();
        device->command("tray-cards on");
        device->command("output " + home.path().string());
        std::filesystem::copy_file(testsupport::binPath("GC000020.TED"), home / "GC000020.TED");
        writeStation(mirandol::gtInkoraMax);
    }
    // mirandol-cli with its standard error kept in `progress`.
    CliResult runWithProgress(const std::vector<std::string>& args, std::vector<std::string>& progress) {
        // Runs the program through `/bin/sh -c`. The first argument after the script becomes `$0`
        // and the rest become `$@`, so `exec` replaces the shell with mirandol-cli and sends its
        // standard error to the file named in `PROGRESS`. Passing that path through the
        // environment keeps it out of the quoting.
        const auto file = home / "progress.txt";
        std::vector<std::string> all{"-c", "exec \"$0\" \"$@\" 2>\"$PROGRESS\"",
                                     testsupport::binPath("mirandol-cli").string(), "--home",
                                     home.path().string()};
        all.insert(all.end(), args.begin(), args.end());
        auto env = environment();
        env["PROGRESS"] = file.string();
        const auto r = testsupport::runProgram("/bin/sh", all, env, {}, std::chrono::seconds(120));
        std::ifstream in(file);
        // Only lines beginning "preproduce: " are kept. They are appended, so `progress` should be
        // empty when it is passed in.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("preproduce: ", 0) == 0) progress.push_back(line);
        // With `allow_exceptions` set to false, output that is not JSON gives a discarded value
        // instead of throwing. The raw output stays in the third field for failure messages.
        return {r.status, nlohmann::json::parse(r.output, nullptr, false), r.output};
    }
    // Opens the store in home on its own handle, after the run has ended, and counts the whitelist
    // records kept for the server's `qlid`.
    std::size_t storedEntries() {
        store::SalesStore s;
        EXPECT_TRUE(s.OpenSalesStore(home.path()));
        return s.WhitelistList(server->qlid())->RecordCount();
    }
    // Each call fetches the server's whole request list again and counts the entries whose "op"
    // matches.
    int serverRequests(const std::string& op) {
        int n = 0;
        for (const auto& r : server->requests()) n += r["op"] == op;
        return n;
    }
};

// Five tray cards, three taken, leaves "2 0". Entry `i` must match the server's `i`-th
// registration, so the store keeps the order of registration. The progress line reads, for
// example, "preproduce: 1/3 <chid>-<kcnr> W<lfdn>: <info>".
TEST_F(CliPreProduction, ThreeCardsWithAProgressLineEach) {
    device->command("trays 5 0");
    std::vector<std::string> progress;
    const auto r = runWithProgress(preproduce("3"), progress);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out["produced"], 3);
    const auto& entries = r.out["entries"];
    ASSERT_EQ(entries.size(), 3u);
    const auto registered = server->whitelist();
    ASSERT_EQ(registered.size(), 3u);
    ASSERT_EQ(progress.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]["kcnr"], registered[i]["dtsn"]);
        EXPECT_EQ(entries[i]["lfdn"], registered[i]["lfdn"]);
        const std::string card = std::to_string(entries[i]["chid"].get<int>()) + "-" +
                                 entries[i]["kcnr"].get<std::string>();
        EXPECT_EQ(progress[i], "preproduce: " + std::to_string(i + 1) + "/3 " + card + " W" +
                                   std::to_string(entries[i]["lfdn"].get<int>()) + ": " +
                                   entries[i]["info"].get<std::string>());
    }
    EXPECT_TRUE(mentions(r.out["messages"], "Karte OK vorproduziert - sie wird nun ausgeworfen"));
    EXPECT_EQ(device->show()["trays"], "2 0");
}

// A missing `--count` is a usage error (status 2). A count that does not parse, or a feed that is
// not offered, is an error of the command (status 1). The empty whitelist shows that none of the
// three runs registered a card.
TEST_F(CliPreProduction, CommandLineProblems) {
    device->command("trays 5 0");
    const auto noCount = run({"preproduce", "--card-type", "Saisonkarte", "--person-type", "Kind"});
    EXPECT_EQ(noCount.status, 2);
    const auto noNumber = run(preproduce("drei"));
    EXPECT_EQ(noNumber.status, 1);
    EXPECT_EQ(noNumber.out["error"], "\"Stückzahl\" is not a whole number above 0: drei");
    auto args = preproduce("1");
    args.back() = "Schacht 7";
    const auto noFeed = run(args);
    EXPECT_EQ(noFeed.status, 1);
    EXPECT_NE(noFeed.out["error"].get<std::string>().find("card feed not offered: Schacht 7"),
              std::string::npos);
    EXPECT_TRUE(server->whitelist().empty());
}

TEST_F(CliPreProduction, KilledAfterTheThirdOfFiveResumesAndRegistersEachCardOnce) {
    // Six cards: four reach the printer in the cut-off run, and the next run takes two more. That
    // is why the trays end at "0 0".
    device->command("trays 6 0");
    // The first three registrations are answered at once; the fourth is
    // carried out by the server only after the program was killed waiting
    // for its answer.
    server->addFault(nlohmann::json{{"kind", "delay"}, {"delay_ms", 0}, {"op", "whitelist"}, {"count", 3}});
    server->addFault(nlohmann::json{{"kind", "delay"}, {"delay_ms", 2000}, {"op", "whitelist"}, {"count", 1}});
    {
        // Polls in 20 ms reads until the fourth request is seen. The program is then waiting for
        // the delayed answer. The check inside the loop stops the test if the run ended first.
        auto cli = start(preproduce("5"));
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (serverRequests("whitelist") < 4 && std::chrono::steady_clock::now() < bound) {
            ASSERT_TRUE(cli->running()) << "the run ended before the moment to kill it";
            cli->readAvailable(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(serverRequests("whitelist"), 4);
        ::kill(cli->pid(), SIGKILL);
        ASSERT_TRUE(cli->waitForExit(std::chrono::seconds(10)).has_value());
    }
    // The server carries out the fourth registration after the kill, so there are four
    // registrations against three stored entries.
    server->waitForWhitelist(4, std::chrono::minutes(1));  // the fourth, carried out late
    ASSERT_EQ(server->whitelist().size(), 4u);
    // The faults are cleared so that the resuming run is answered without delay.
    server->clearFaults();
    EXPECT_EQ(storedEntries(), 3u);

    // The fourth card still lies in the printer. The next run shows what
    // the cut-off run left, puts the fourth card out without registering
    // it again, and takes the next two cards.
    std::vector<std::string> progress;
    // Three progress lines: the first is the fourth card, put out as already registered, and the
    // other two are the new cards.
    const auto r = runWithProgress(preproduce("2"), progress);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(mentions(r.out["messages"], "wurde unterbrochen: 3 von 5 Karten vorproduziert"))
        << r.text;
    EXPECT_TRUE(mentions(r.out["messages"], "zur Vorproduktion beim Gästekartenserver angemeldet, "
                                            "aber nicht gespeichert"));
    EXPECT_TRUE(mentions(r.out["messages"], "schon angemeldet (Programmabbruch) - nicht erneut angemeldet"));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_NE(progress[0].find("nicht erneut angemeldet"), std::string::npos) << progress[0];
    EXPECT_EQ(r.out["entries"].size(), 2u);

    const auto registered = server->whitelist();
    // Four registrations from the first run plus two give 6. Six whitelist requests show that the
    // fourth card was not sent again, and six distinct `dtsn` values show that no card was
    // registered twice. The store holds 3 + 2 = 5, without the fourth card.
    EXPECT_EQ(registered.size(), 6u);
    EXPECT_EQ(serverRequests("whitelist"), 6) << "no card was sent twice";
    std::set<std::string> cards;
    for (const auto& e : registered) cards.insert(e["dtsn"].get<std::string>());
    EXPECT_EQ(cards.size(), 6u);
    EXPECT_EQ(storedEntries(), 5u);
    EXPECT_EQ(device->show()["trays"], "0 0");
    EXPECT_EQ(device->show()["in-position"], "0");

    // The unsettled registration is still shown; the run was marked as
    // seen and is not shown again.
    store::SalesStore s;
    // The journal is read through a fresh store handle, after the second run has closed its own.
    ASSERT_TRUE(s.OpenSalesStore(home.path()));
    store::PreProductionJournal journal(s);
    ASSERT_TRUE(journal.Open());
    EXPECT_EQ(journal.PendingRegistrations(server->qlid()).size(), 1u);
    EXPECT_TRUE(journal.InterruptedRuns(server->qlid()).empty());
}

}  // namespace
}  // namespace clitest
