// The station's log: its lines, its permissions, its bound, its secrets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "stationlog/station_log.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;
using mirandol::StationLog;

// Permission bits only; a failed stat leaves the zeroed struct, so a missing file reads as 0.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(StationLog, OneLinePerEventOwnerOnlySecretsMasked) {
    testsupport::TempDir dir;
    common::ManualClock clock(common::DateTime{2026, 12, 13, 5, 27, 42});
    StationLog log;
    log.Failure("start", "not open yet");  // nothing: no folder given
    log.Open(dir.path(), clock);
    log.ForgetSecret("4711");
    log.ForgetSecret("geheim");
    log.Failure("login", "transport: Timeout\nwas reached");
    // The clock counts milliseconds here: 1000 moves 05:27:42 to 05:27:43, as the second expected
    // line shows.
    clock.Advance(1000);
    log.Note("settings", "PIN 4711, password geheim, again 4711");

    // The break in the login reason became a blank; "NOTE" is padded to the width of "FAILURE",
    // hence the four blanks before "settings".
    EXPECT_EQ(testsupport::ReadFile(log.File()),
              "2026-12-13 05:27:42 FAILURE login: transport: Timeout was reached\n"
              "2026-12-13 05:27:43 NOTE    settings: PIN ***, password ***, again ***\n");
    EXPECT_EQ(log.File(), dir.path() / "Mirandol.log");
    EXPECT_EQ(modeOf(log.File()), 0600u);

    // A log left with wider permissions (copied in by hand) is narrowed.
    ::chmod(log.File().c_str(), 0644);
    log.Note("stop", "bye");
    EXPECT_EQ(modeOf(log.File()), 0600u);
}

TEST(StationLog, RotatesAndStaysBounded) {
    testsupport::TempDir dir;
    common::ManualClock clock;
    StationLog log;
    const std::uintmax_t limit = 1000;
    log.Open(dir.path(), clock, limit);
    const std::string reason(100, 'x');
    // Each line is about 140 bytes (19 for the time, kind, step, number and 100 x's), so about
    // seven fit under 1000 and 200 lines rotate many times while only three files remain.
    for (int i = 0; i < 200; ++i) log.Failure("device", std::to_string(i) + " " + reason);

    std::uintmax_t total = 0;
    for (const char* name : {"Mirandol.log", "Mirandol.log.1", "Mirandol.log.2"}) {
        ASSERT_TRUE(fs::exists(dir / name)) << name;
        EXPECT_LE(fs::file_size(dir / name), limit) << name;
        total += fs::file_size(dir / name);
    }
    EXPECT_FALSE(fs::exists(dir / "Mirandol.log.3"));
    EXPECT_LE(total, 3 * limit);
    // The newest line is in the current file, the one before it in .1.
    EXPECT_NE(testsupport::ReadFile(dir / "Mirandol.log").find(" 199 "), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(dir / "Mirandol.log.1").find(" 199 "), std::string::npos);
}

TEST(StationLog, MissingFolderStaysSilent) {
    testsupport::TempDir dir;
    common::ManualClock clock;
    StationLog log;
    log.Open(dir / "nowhere", clock);
    log.Failure("start", "x");
    // Neither Open nor the append creates the folder.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
