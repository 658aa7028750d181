// The station folder: which one a program uses, and the first start of the
// per-user folder of an installed program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/install_paths.h"
#include "recording_view.h"
#include "station/station_environment.h"
#include "station/station_folder.h"
#include "testsupport/scoped_env.h"
#include "testsupport/test_paths.h"

namespace fs = std::filesystem;
using namespace mirandol;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::WriteFile;

namespace {

unsigned Mode(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// <root>/usr/bin/mirandol beside <root>/usr/share/mirandol, as installed.
struct InstalledTree {
    testsupport::TempDir root;
    fs::path executable = root / "usr/bin/mirandol";
    fs::path data = root / "usr/share/mirandol";
    InstalledTree() {
        fs::create_directories(executable.parent_path());
        fs::create_directories(data);
        WriteFile(executable, "");
        WriteFile(data / "GC000020.TED", "masks of the installed version");
    }
};

}  // namespace

TEST(StationFolder, ChosenByHomeInstallationAndBuildFolder) {
    InstalledTree tree;
    testsupport::TempDir build;
    fs::create_directories(build / "bin");
    const ScopedEnv home("HOME", "/home/op");
    {
        const ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(StationFolder("/srv/station", tree.executable), fs::path("/srv/station"));
        EXPECT_EQ(StationFolder("", tree.executable), fs::path("/srv/data/mirandol"));
        EXPECT_EQ(StationFolder(nullptr, build / "bin/mirandol"), build / "bin");
    }
    // The XDG rules: unset, empty or relative means the default below HOME.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        const ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(StationFolder(nullptr, tree.executable), fs::path("/home/op/.local/share/mirandol"));
    }
}

TEST(StationFolder, FirstStartCreatesThePrivateFolderWithItsData) {
    InstalledTree tree;
    testsupport::TempDir home;
    const fs::path folder = home / ".local/share/mirandol";
    ASSERT_EQ(PrepareStationFolder({folder, "", tree.data}, false), "");
    EXPECT_EQ(Mode(home / ".local"), 0700u);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(ReadFile(folder / "GC000020.TED"), "masks of the installed version");
    // Nothing half-copied is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(StationFolder, FilesAlreadyThereAreKept) {
    InstalledTree tree;
    testsupport::TempDir folder;
    WriteFile(folder / "GC000020.TED", "masks the update put in place");
    fs::permissions(folder.path(), fs::perms(0750));
    ASSERT_EQ(SetUpStationFolder(folder.path(), tree.data), "");
    EXPECT_EQ(ReadFile(folder / "GC000020.TED"), "masks the update put in place");
    EXPECT_EQ(Mode(folder.path()), 0750u);  // an existing folder keeps its rights
}

TEST(StationFolder, ProblemsAreNamed) {
    InstalledTree tree;
    testsupport::TempDir dir;
    WriteFile(dir / "file", "");
    EXPECT_NE(SetUpStationFolder(dir / "file/mirandol", tree.data).find("file/mirandol"),
              std::string::npos);
    fs::remove(tree.data / "GC000020.TED");
    EXPECT_NE(SetUpStationFolder(dir / "station", tree.data).find("GC000020.TED"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "station/GC000020.TED"));
}

TEST(StationFolder, CurrentFolderOfABuildIsItsOwn) {
    // Test programs run from the build tree, which has no installed data.
    const ScopedEnv home("MIRANDOL_HOME", nullptr);
    EXPECT_EQ(CurrentStationFolder(), common::ExecutablePath().parent_path());
}

// A named folder must exist: a mistyped MIRANDOL_HOME or --home must never
// start a new, empty store. Only the first-time set-up makes one.
TEST(StationFolder, NamedFolderMustExistUnlessSetUp) {
    InstalledTree tree;
    testsupport::TempDir dir;
    const fs::path missing = dir / "typo" / "station";
    const StationFolderChoice named{missing, "MIRANDOL_HOME", tree.data};
    EXPECT_EQ(PrepareStationFolder(named, false),
              "station folder " + missing.string() +
                  " (MIRANDOL_HOME) does not exist. Check the name, or set the station up there "
                  "with \"mirandol --init-home\".");
    EXPECT_FALSE(fs::exists(dir / "typo"));

    // A station started there anyway makes nothing: its store cannot open.
    RecordingView view;
    StationEnvironment e;
    e.folder = missing;
    Station station(view, e);
    station.FormCreate();
    EXPECT_TRUE(station.startupErrors() & seDatabase);
    EXPECT_FALSE(fs::exists(dir / "typo"));

    // The first-time set-up makes it, for its owner only, with the data files.
    EXPECT_EQ(PrepareStationFolder(named, true), "");
    EXPECT_EQ(Mode(missing), 0700u);
    EXPECT_EQ(ReadFile(missing / "GC000020.TED"), "masks of the installed version");
    EXPECT_EQ(PrepareStationFolder(named, false), "");

    WriteFile(dir / "file", "x");
    EXPECT_EQ(PrepareStationFolder({dir / "file", "--home", {}}, true),
              "station folder " + (dir / "file").string() + " (--home) is not a folder");
    EXPECT_EQ(ChooseStationFolder("/srv/station", tree.executable).namedBy, "MIRANDOL_HOME");
    EXPECT_EQ(ChooseStationFolder("", tree.executable).namedBy, "");
}
