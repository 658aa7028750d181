// Drives the tdf-compile program: compile, dump, round trip, errors.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

using testsupport::binPath;
using testsupport::runProgram;

// Reads the whole file as raw bytes.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeAll(const std::filesystem::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}
// Decodes a little-endian signed word at a byte offset, the same way the tool reads images.
int word(const std::string& b, size_t at) {
    return int16_t(uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)));
}

class TdfCompile : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    std::string tool = binPath("tdf-compile").string();
};

// 11502 bytes is 88 bytes of header plus 71 mask records of 22 bytes (1562), leaving 9852 bytes,
// which is exactly 1642 variables of 6 bytes. Pair 0 is position 0, width 6. The first name is
// followed by zero padding. Dumping and compiling again must reproduce every byte.
TEST_F(TdfCompile, BuiltinTableRoundTripsThroughItsDump) {
    const auto builtin =
        std::filesystem::path(std::getenv("MIRANDOL_BIN_DIR")) / ".." / "data" / "builtin.tdf";
    const std::string image = readAll(builtin);
    ASSERT_EQ(image.size(), 11502u);
    EXPECT_EQ(word(image, 6), 71);
    EXPECT_EQ(word(image, 8), 0);
    EXPECT_EQ(word(image, 10), 6);
    EXPECT_EQ(image.substr(88, 11), std::string("03_Punktek\0", 11));

    auto dumped = runProgram(tool, {"--dump", builtin.string()});
    ASSERT_EQ(dumped.status, 0);
    writeAll(dir / "again.txt", dumped.output);
    ASSERT_EQ(
        runProgram(tool, {(dir / "again.txt").string(), "-o", (dir / "again.tdf").string()}).status,
        0);
    EXPECT_EQ(readAll(dir / "again.tdf"), image);
}

TEST_F(TdfCompile, SourceFormWithTypesEscapesAndPairs) {
    writeAll(dir / "t.txt",
             "header 0x5441 1 100  # tag\n"
             "field 8 4\npair 3 1 2\n"
             "mask 0x10 \"A \\\"q\\\" \\xC4\"\n  reserved 7\n  var 1 13 3\n  var 32767 10\n");
    ASSERT_EQ(runProgram(tool, {(dir / "t.txt").string(), "-o", (dir / "t.tdf").string()}).status,
              0);
    const std::string b = readAll(dir / "t.tdf");
    // One mask with two variables: the header, one 22-byte record and 2 × 6 bytes.
    ASSERT_EQ(b.size(), 88u + 22 + 12);
    EXPECT_EQ(word(b, 0), 0x5441);
    EXPECT_EQ(word(b, 8), 8);
    EXPECT_EQ(word(b, 10), 4);
    // Pair 3's position sits at 8 + 4*3.
    EXPECT_EQ(word(b, 8 + 12), 1);  // pair 3
    EXPECT_EQ(b.substr(88, 7), "A \"q\" \xC4");
    // The mask number 0x10 lands at name offset + 16. The reserved word follows at + 20.
    EXPECT_EQ(word(b, 88 + 16), 16);
    EXPECT_EQ(word(b, 88 + 20), 7);
    EXPECT_EQ(word(b, 88 + 22 + 4), 3);  // type given
    // The second variable starts 6 bytes after the first, at 88 + 28.
    EXPECT_EQ(word(b, 88 + 28 + 4), 1);  // type by default
    auto dumped = runProgram(tool, {"--dump", (dir / "t.tdf").string()});
    ASSERT_EQ(dumped.status, 0);
    EXPECT_NE(dumped.output.find("pair 3 1 2"), std::string::npos);
    // Byte 0xC4 is at or above 0x7F, so the dump writes it back as \xC4.
    EXPECT_NE(dumped.output.find("mask 16 \"A \\\"q\\\" \\xC4\""), std::string::npos);
}

TEST_F(TdfCompile, ErrorsNameTheLine) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"var 1 2\n", "line 1: `var` outside a mask"},
        {"mask 1 \"x\"\nvar 1 70000\n", "line 2:"},
        // The format's limits: no value is stored that the library cannot use.
        {"mask 1 \"x\"\nvar 1 -3\n", "line 2: var: bits must be 1..2048"},
        {"mask 1 \"x\"\nvar 1 0\n", "line 2: var: bits must be 1..2048"},
        {"mask 1 \"x\"\nvar 1 8 9\n", "line 2: var: type must be 1..7"},
        {"mask 1 \"x\"\nvar 1 12 3\n", "line 2: var: type 3 takes 13 bits"},
        {"mask 1 \"x\"\nvar 1 010 1\nvar 2 abc\n", "line 3: var: bits must be 1..2048"},
        {"field 0 17\n", "line 1: field takes a position 0..2024 and a width 0..16"},
        {"field -1 6\n", "line 1: field takes a position"},
        {"field 0 6\nmask 7 \"x\"\nvar 1 2000\nvar 2 43\n",
         "mask 7 takes 2049 bits, more than the 2048 of a track image"},
        {"mask 1 \"seventeen chars!!\"\n", "line 1: mask name longer than 16 bytes"},
        {"\nmask 1 \"open\n", "line 2: unterminated name"},
        {"frobnicate\n", "line 1: unknown statement"},
    };
    for (const auto& c : cases) {
        writeAll(dir / "bad.txt", c.source);
        // The tool runs through the shell so that `2>&1` puts its error text into the captured
        // output.
        auto r = runProgram("/bin/sh", {"-c", tool + " " + (dir / "bad.txt").string() + " -o " +
                                                  (dir / "bad.tdf").string() + " 2>&1"});
        EXPECT_EQ(r.status, 1) << c.source;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// A full disk must not cost the table that was there: the new one is
// written beside it and renamed only when complete.
TEST_F(TdfCompile, FailedWriteKeepsTheOldTable) {
    const auto builtin = testsupport::sourcePath("data/carrier-masks/builtin.tdf.txt");
    const auto out = dir / "table.tdf";
    writeAll(out, "the old table");
    const auto r =
        testsupport::runProgramOnFullDisk(tool, {builtin.string(), "-o", out.string()}, 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot write " + out.string()), std::string::npos) << r.errors;
    EXPECT_EQ(readAll(out), "the old table");
    std::size_t files = 0;
    // The directory must hold only the old table.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST_F(TdfCompile, DumpRefusesTruncatedAndPaddedFiles) {
    writeAll(dir / "t.txt", "field 0 6\nmask 1 \"a\"\n var 1 8\n var 2 8\n");
    ASSERT_EQ(runProgram(tool, {(dir / "t.txt").string(), "-o", (dir / "t.tdf").string()}).status,
              0);
    const std::string good = readAll(dir / "t.tdf");
    // A cut at 10 falls inside the 88-byte header, a cut at 90 falls inside the first mask record,
    // and size - 1 falls inside the last variable.
    for (size_t cut : {size_t(10), size_t(90), good.size() - 1}) {
        writeAll(dir / "cut.tdf", good.substr(0, cut));
        EXPECT_EQ(runProgram(tool, {"--dump", (dir / "cut.tdf").string()}).status, 1) << cut;
    }
    writeAll(dir / "long.tdf", good + "xx");
    EXPECT_EQ(runProgram(tool, {"--dump", (dir / "long.tdf").string()}).status, 1);
}

}  // namespace
