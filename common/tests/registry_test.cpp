// The registry stand-in against hand-written user and machine files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "common/diagnostics.h"
#include "common/registry.h"
#include "common/trusted_file.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(Registry, UserFileFirstThenMachineFile) {
    testsupport::TempDir dir;
    const fs::path user = dir / "user" / "registry.ini";
    const fs::path machine = dir / "machine.ini";
    writeFile(machine,
              "[SOFTWARE\\TREVALT\\RW510]\r\nContrast1=12\r\nIntensity1=0x0F\r\n"
              "Monochrome1=dword:00000003\r\nBroken=12a\r\n"
              "[Software\\Trevalt\\MV618\\Parameters]\r\nHost1=booth\r\n");
    common::Registry reg(user, machine);

    EXPECT_EQ(reg.readDword("software\\trevalt\\rw510", "contrast1"), 12u);
    EXPECT_EQ(reg.readDword("SOFTWARE/TREVALT/RW510/", "Intensity1"), 15u);
    EXPECT_EQ(reg.readDword("SOFTWARE\\TREVALT\\RW510", "Monochrome1"), 3u);
    EXPECT_FALSE(reg.readDword("SOFTWARE\\TREVALT\\RW510", "Broken").has_value());
    EXPECT_FALSE(reg.readDword("SOFTWARE\\TREVALT\\RW510", "Contrast2").has_value());
    EXPECT_EQ(reg.readString("Software\\Trevalt\\MV618\\Parameters", "host1"), "booth");
    EXPECT_TRUE(reg.keyExists("software\\trevalt\\mv618\\parameters"));
    EXPECT_FALSE(reg.keyExists("Software\\Other"));

    // Writing creates the user's folder and file and overrides the machine value.
    ASSERT_TRUE(reg.writeDword("SOFTWARE\\TREVALT\\RW510", "Contrast1", 20));
    ASSERT_TRUE(reg.writeString("SOFTWARE\\TREVALT\\RW510", "Name", " \"quoted\" "));
    EXPECT_TRUE(fs::exists(user));
    EXPECT_EQ(reg.readDword("SOFTWARE\\TREVALT\\RW510", "Contrast1"), 20u);
    EXPECT_EQ(reg.readString("SOFTWARE\\TREVALT\\RW510", "Name"), " \"quoted\" ");

    // Deleting the user's value uncovers the machine-wide one again.
    EXPECT_TRUE(reg.deleteValue("SOFTWARE\\TREVALT\\RW510", "CONTRAST1"));
    EXPECT_EQ(reg.readDword("SOFTWARE\\TREVALT\\RW510", "Contrast1"), 12u);
    EXPECT_FALSE(reg.deleteValue("SOFTWARE\\TREVALT\\RW510", "Contrast1"));
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Registry, DefaultUserFileFollowsXdgConfigHome) {
    ScopedEnv home("HOME", "/home/op");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(common::Registry::defaultUserFile(), fs::path("/srv/cfg/mirandol/registry.ini"));
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "");  // empty: ignored, as the XDG rules say
        EXPECT_EQ(common::Registry::defaultUserFile(),
                  fs::path("/home/op/.config/mirandol/registry.ini"));
    }
    EXPECT_EQ(common::Registry::defaultMachineFile(), fs::path("/etc/mirandol/registry.ini"));
}

// Without HOME the user's folder comes from the password database, never
// from a folder everybody can write to.
TEST(Registry, WithoutHomeNoSharedFolder) {
    ScopedEnv home("HOME", "");
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(common::Registry::defaultUserFile(),
              fs::path(me->pw_dir) / ".config" / "mirandol" / "registry.ini");
}

// Collects diagnostic notes for one scope.
struct CapturedNotes {
    std::vector<std::string> notes;
    CapturedNotes() {
        common::SetDiagnosticHandler([this](std::string_view t) { notes.emplace_back(t); });
    }
    ~CapturedNotes() { common::SetDiagnosticHandler({}); }
};

// A file another user could have written may carry planted values (turning
// certificate checks off); it is ignored and left alone, and a note says why.
TEST(Registry, IgnoresFilesOthersCouldWrite) {
    testsupport::TempDir dir;
    const fs::path user = dir / "user.ini";
    const fs::path machine = dir / "machine.ini";
    const std::string planted = "[SOFTWARE\\Norvale\\Mirandol]\nSoapVerifyPeer=0\n";
    writeFile(user, planted);
    writeFile(machine, "[SOFTWARE\\Norvale\\Mirandol]\nSoapVerifyPeer=1\nCryptKey=k\n");
    common::Registry reg(user, machine);
    ASSERT_EQ(reg.readDword("SOFTWARE\\Norvale\\Mirandol", "SoapVerifyPeer"), 0u);

    CapturedNotes captured;
    for (mode_t mode : {0666, 0620}) {
        ::chmod(user.c_str(), mode);
        EXPECT_EQ(reg.readDword("SOFTWARE\\Norvale\\Mirandol", "SoapVerifyPeer"), 1u) << mode;
        EXPECT_FALSE(reg.writeString("SOFTWARE\\Norvale\\Mirandol", "CryptKey", "x")) << mode;
        EXPECT_EQ(testsupport::ReadFile(user), planted);
    }
    ASSERT_EQ(captured.notes.size(), 1u);  // noted once, not at every read
    EXPECT_EQ(captured.notes[0],
              "registry file " + user.string() + " ignored: writable by other users");

    // The machine-wide file is checked alike.
    ::chmod(user.c_str(), 0600);
    ::chmod(machine.c_str(), 0646);
    EXPECT_FALSE(reg.readString("SOFTWARE\\Norvale\\Mirandol", "CryptKey").has_value());
}

TEST(TrustedFile, OwnerMustBeThisUserOrRoot) {
    testsupport::TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeFile(file, "[x]\n");
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(common::UntrustedFileReason(file).has_value());
    EXPECT_FALSE(common::UntrustedFileReason(dir / "missing.ini").has_value());
    EXPECT_EQ(common::UntrustedFileReason(dir.path()), "not a regular file");

    // A file of another user: as root, give it away; otherwise ask as if
    // this process ran as another user.
    uid_t me = ::geteuid();
    if (me == 0)
        ASSERT_EQ(::chown(file.c_str(), 4242, static_cast<gid_t>(-1)), 0);
    else
        me += 1;
    const auto reason = common::UntrustedFileReason(file, me);
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("not by this user or root"), std::string::npos) << *reason;
}

}  // namespace
