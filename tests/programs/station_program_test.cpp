// The station program before its windows: the station folder it is given,
// its first-time set-up, and a scripted start that cannot succeed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;

testsupport::RunResult mirandol(const fs::path& home, const std::vector<std::string>& args,
                                const std::string& input = {}) {
    return testsupport::runProgram(testsupport::binPath("mirandol").string(), args,
                                   {{"MIRANDOL_HOME", home.string()}}, input,
                                   std::chrono::seconds(20));
}

// A mistyped MIRANDOL_HOME must not start a new, empty store; the folder is
// made only by the explicit set-up.
TEST(StationProgram, MissingFolderIsRefusedUntilSetUp) {
    testsupport::TempDir dir;
    const fs::path home = dir / "statoin";
    const auto refused = mirandol(home, {});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "mirandol: station folder " + home.string() +
                                  " (MIRANDOL_HOME) does not exist. Check the name, or set the "
                                  "station up there with \"mirandol --init-home\".\n");
    EXPECT_FALSE(fs::exists(home));

    const auto setUp = mirandol(home, {"--init-home"});
    EXPECT_EQ(setUp.status, 0) << setUp.errors;
    EXPECT_EQ(setUp.output, "station folder " + home.string() + " is set up\n");
    struct stat st {};
    ASSERT_EQ(::stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A service option starts nothing either; the secret to encipher comes
    // on standard input, never as an argument.
    const auto encrypt = mirandol(dir / "other", {"--encrypt"}, "8352\n");
    EXPECT_EQ(encrypt.status, 0) << encrypt.errors;
    EXPECT_EQ(encrypt.output, mirandol(dir / "other", {"--encrypt"}, "8352").output);
    EXPECT_TRUE(std::regex_match(encrypt.output, std::regex("[0-9A-F]{8,}\n"))) << encrypt.output;
    EXPECT_EQ(mirandol(dir / "other", {"--encrypt", "8352"}).status, 2);
    EXPECT_FALSE(fs::exists(dir / "other"));

    const auto cli = testsupport::runProgram(testsupport::binPath("mirandol-cli").string(),
                                             {"--home", (dir / "typo").string(), "status"});
    EXPECT_EQ(cli.status, 1);
    EXPECT_NE(cli.output.find("\"ok\": false"), std::string::npos) << cli.output;
    EXPECT_FALSE(fs::exists(dir / "typo"));
}

// A scripted start whose store cannot be opened ends at once with status 1
// and says why, instead of waiting for an operator.
TEST(StationProgram, SnapshotOfAFailedStartSaysWhy) {
    testsupport::TempDir home;
    fs::create_directory(home / "Mirandol.db3");  // a folder where the store should be
    std::ofstream(home / "Mirandol.ini") << "[Optionen]\r\nGerType=7\r\n";
    const auto r = mirandol(home.path(), {"--snapshot", (home / "shot.png").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("mirandol: Kann Datenbank nicht öffnen ! - Programm wird beendet !\n"),
              std::string::npos)
        << r.errors;
    EXPECT_NE(
        r.errors.find("mirandol: start-up failed (see " + (home / "Mirandol.log").string() + ")"),
        std::string::npos)
        << r.errors;

    // A start that needs an operator (no member number: the settings dialog
    // opens) ends as soon as it does, with the screenshot and status 1.
    fs::remove(home / "Mirandol.db3");
    const auto waiting = mirandol(home.path(), {"--snapshot", (home / "shot.png").string()});
    EXPECT_EQ(waiting.status, 1);
    EXPECT_NE(waiting.errors.find("mirandol: the station is not ready: it opened the settings "
                                  "dialog (see " +
                                  (home / "Mirandol.log").string() + ")"),
              std::string::npos)
        << waiting.errors;
    EXPECT_NE(waiting.output.find("logged in: no, issue button: disabled"), std::string::npos)
        << waiting.output;
    EXPECT_TRUE(fs::exists(home / "shot.png"));
}

}  // namespace
