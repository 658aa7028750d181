// The registry stand-in against hand-written user and machine files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "common/registry.h"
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

}  // namespace
