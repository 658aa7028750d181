// Profile files written by hand, read and changed through the layer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>
#include <sstream>

#include "common/profile.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;
using common::ProfileDocument;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A settings file as an operator might have edited it on Windows: CR LF,
// comments, blanks around "=", a key with blanks, mixed letter case,
// windows-1252 bytes, a quoted value and a section after the one we use.
const std::string kHandWritten =
    "; Stationseinstellungen\r\n"
    "[Optionen]\r\n"
    "GerType = 4\r\n"
    "Device External Antenna=1\r\n"
    "Standarddrucker=\"  Drucker B\xFC ro \"\r\n"
    "Name=M\xFCller \xB4 Stra\xDF"
    "e\r\n"
    "\r\n"
    "[Andere]\r\n"
    "GerType=99\r\n";

TEST(Profile, ReadsHandWrittenFile) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Mirandol.ini";
    writeFile(ini, kHandWritten);

    EXPECT_EQ(common::readProfileInt(ini, "optionen", "gertype", 1), 4);
    EXPECT_EQ(common::readProfileInt(ini, "OPTIONEN", "device external antenna", 0), 1);
    EXPECT_EQ(common::readProfileString(ini, "Optionen", "Standarddrucker", ""),
              "  Drucker B\xFC ro ");
    EXPECT_EQ(common::readProfileString(ini, "Optionen", "Name", ""),
              "M\xFCller \xB4 Stra\xDF"
              "e");
    EXPECT_EQ(common::readProfileString(ini, "Andere", "GerType", ""), "99");
    EXPECT_EQ(common::readProfileString(ini, "Optionen", "Fehlt", "vorgabe"), "vorgabe");
    EXPECT_EQ(common::readProfileInt(ini, "Keine", "GerType", 7), 7);
    EXPECT_EQ(common::readProfileInt(dir / "missing.ini", "Optionen", "GerType", 7), 7);
}

TEST(Profile, WritesInPlaceKeepingEverythingElse) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Mirandol.ini";
    writeFile(ini, kHandWritten);

    ASSERT_TRUE(common::writeProfileString(ini, "OPTIONEN", "gertype", "11"));
    ASSERT_TRUE(common::writeProfileInt(ini, "Optionen", "Device Port", -3));
    ASSERT_TRUE(common::writeProfileString(ini, "Neu", "Key With Blanks", "x"));

    // Existing key keeps its place and spelling; the new key goes after the
    // last entry of its section, before the blank line; the new section at
    // the end; line breaks stay CR LF; Latin-1 bytes are untouched.
    EXPECT_EQ(readFile(ini),
              "; Stationseinstellungen\r\n"
              "[Optionen]\r\n"
              "GerType=11\r\n"
              "Device External Antenna=1\r\n"
              "Standarddrucker=\"  Drucker B\xFC ro \"\r\n"
              "Name=M\xFCller \xB4 Stra\xDF"
              "e\r\n"
              "Device Port=-3\r\n"
              "\r\n"
              "[Andere]\r\n"
              "GerType=99\r\n"
              "[Neu]\r\n"
              "Key With Blanks=x\r\n");
}

TEST(Profile, CreatesMissingFileAndKeepsLinuxLineBreaks) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Vendrix.INI";
    ASSERT_TRUE(common::writeProfileInt(ini, "CONST", "Counter", 2));
    EXPECT_EQ(readFile(ini), "[CONST]\r\nCounter=2\r\n");
    EXPECT_EQ(common::readProfileInt(ini, "const", "counter", 1), 2);

    const fs::path unixIni = dir / "unix.ini";
    writeFile(unixIni, "[A]\nx=1");  // no final line break
    ASSERT_TRUE(common::writeProfileString(unixIni, "A", "y", "2"));
    EXPECT_EQ(readFile(unixIni), "[A]\nx=1\ny=2\n");

    // A missing folder cannot hold the file; nothing is created.
    EXPECT_FALSE(common::writeProfileString(dir / "no" / "such.ini", "A", "x", "1"));
}

TEST(Profile, IntegerRules) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},        {"  17  ", 17}, {"-5", -5},  {"+8", 8},  {"12abc", 12},
        {"abc", 0},        {"-", 0},       {"0x1F", 0}, {"3.9", 3}, {"2147483648", INT32_MIN},
        {"4294967297", 1}, {"", 9},
    };
    for (const Case& c : cases) EXPECT_EQ(common::profileInt(c.text, 9), c.expected) << c.text;

    // A key present with an empty value reads as the fallback.
    const auto doc = ProfileDocument::fromText("[S]\nempty=\nnoequals\n");
    EXPECT_EQ(doc.readInt("S", "empty", 5), 5);
    EXPECT_EQ(doc.value("S", "noequals"), std::optional<std::string>(""));
}

TEST(Profile, SectionsKeysAndRemoval) {
    auto doc =
        ProfileDocument::fromText("top=ignored\n[One]\na=1\n; note\nb=2\n[two]\nc=3\n[ONE]\nd=4\n");
    // Lines before the first section belong to none; the first of two
    // sections of the same name is the one read and written.
    EXPECT_FALSE(doc.value("", "top").has_value());
    EXPECT_EQ(doc.sections(), (std::vector<std::string>{"One", "two"}));
    EXPECT_EQ(doc.keys("one"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(doc.value("One", "d").has_value());

    EXPECT_TRUE(doc.removeKey("ONE", "A"));
    EXPECT_FALSE(doc.removeKey("one", "a"));
    EXPECT_TRUE(doc.removeSection("Two"));
    EXPECT_EQ(doc.text(), "top=ignored\n[One]\n; note\nb=2\n[ONE]\nd=4\n");
}

TEST(Profile, ByteOrderMarkIsKept) {
    auto doc = ProfileDocument::fromText("\xEF\xBB\xBF[Optionen]\r\nQLID=5\r\n");
    EXPECT_EQ(doc.readInt("Optionen", "QLID", 0), 5);
    doc.writeInt("Optionen", "QLID", 6);
    EXPECT_EQ(doc.text(), "\xEF\xBB\xBF[Optionen]\r\nQLID=6\r\n");
}

TEST(Profile, LineBreaksInValuesCannotForgeKeys) {
    auto doc = ProfileDocument::fromText("[Optionen]\nQLID=5\n");
    doc.write("Optionen", "Standarddrucker", "x\r\nQLID=6\n[Evil]");
    EXPECT_EQ(doc.readInt("Optionen", "QLID", 0), 5);
    EXPECT_FALSE(doc.hasSection("Evil"));
}

TEST(Profile, SaveReplacesAtomicallyAndKeepsPermissions) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Mirandol.ini";
    writeFile(ini, "[Optionen]\nQLID=1\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    // A link to the file: the file is replaced, the link stays a link.
    const fs::path link = dir / "link.ini";
    fs::create_symlink(ini, link);

    ASSERT_TRUE(common::writeProfileInt(link, "Optionen", "QLID", 2));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(ini), "[Optionen]\nQLID=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary files are left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);
}

// Settings files hold enciphered secrets under a key anybody can read: a new
// one is for its owner only. A file the operator made read-only stays as it
// is, and the failure says which file.
TEST(Profile, NewFileOwnerOnlyReadOnlyFileUnchanged) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Mirandol.ini";
    ASSERT_TRUE(common::writeProfileString(ini, "Optionen", "PINC", "A1B2"));
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    auto doc = ProfileDocument::load(ini);
    ASSERT_TRUE(doc);
    doc->write("Optionen", "PINC", "FFFF");
    std::string why;
    EXPECT_FALSE(doc->save(ini, &why));
    EXPECT_EQ(why, "cannot write " + ini.string() + ": the file is read-only");
    EXPECT_EQ(common::readProfileString(ini, "Optionen", "PINC", ""), "A1B2");
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(Profile, FailedSaveLeavesOldFileAndNoTemporary) {
    testsupport::TempDir dir;
    const fs::path ini = dir / "Mirandol.ini";
    writeFile(ini, "[Optionen]\nQLID=1\n");
    // Let the write of the new text fail half-way (file size limit), as a
    // full disk would.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = common::writeProfileString(ini, "Optionen", "Big", std::string(4096, 'x'));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(ini), "[Optionen]\nQLID=1\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
