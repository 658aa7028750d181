// ted-compile and the station's ticket mask file it builds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"
#include "vendrix/tick_object.h"

namespace {

using testsupport::binPath;
using testsupport::runProgram;
using testsupport::sourcePath;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, so a
// comparison against a file that was never written fails instead of throwing.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built tool as a child process with SOURCE and OUT and returns only its exit status: 0
// for a built file, 1 for a refused source, as the tests below expect.
int Compile(const std::filesystem::path& source, const std::filesystem::path& out) {
    return runProgram(binPath("ted-compile").string(), {source.string(), out.string()}).status;
}

// Compiles the station's source into a temporary directory and checks it byte for byte against the
// copy the build installs. It then loads the file through the library and checks what the station
// relies on.
TEST(TedCompile, StationMaskFileHasTheMasksTheStationUses) {
    testsupport::TempDir dir;
    ASSERT_EQ(Compile(sourcePath("data/ticket-masks/GC000020.json"), dir / "GC000020.TED"), 0);
    // The build puts the same file next to the station.
    EXPECT_EQ(ReadAll(dir / "GC000020.TED"), ReadAll(binPath("GC000020.TED")));

    CTickObject ticket((dir / "GC000020.TED").c_str());
    ASSERT_EQ(ticket.GetMaskFileStatus(), 0);
    ASSERT_EQ(ticket.GetNumOfMasks(), 10);
    // Masks 1, 3 and 8 must each hold every listed placeholder, at least one barcode object and at
    // least one picture, and no carrier variable.
    for (int mask : {1, 3, 8}) {
        SCOPED_TRACE(mask);
        ASSERT_EQ(ticket.SelectMask(mask), 0);
        EXPECT_EQ(ticket.GetImageDriver()->GetTicketSize().cx, 1664);  // A4 at 200 dpi, rounded
        for (int number : {10100, 10101, 10102, 10103, 10003, 10010, 10011, 10012, 10013, 10014,
                           10020, 10021, 10028})
            EXPECT_GE(ticket.FindPlaceholder(number), 0) << number;
        bool barcode = false, picture = false;
        for (std::size_t i = 0; i < ticket.GetObjects().size(); ++i) {
            barcode |= ticket.GetObjects()[i].prop.type == kObjBarcode;
            // Any object with a non-empty picture buffer counts, whatever its type.
            picture |= !ticket.GetPicture(i).empty();
        }
        EXPECT_TRUE(barcode);
        EXPECT_TRUE(picture);
        EXPECT_FALSE(ticket.HasCarrierVariable());
    }
    // Mask 3 holds two placeholders beyond the set shared by masks 1, 3 and 8.
    ASSERT_EQ(ticket.SelectMask(3), 0);
    EXPECT_GE(ticket.FindPlaceholder(10105), 0);
    EXPECT_GE(ticket.FindPlaceholder(10106), 0);

    // Mask 9 has its own placeholders and exactly one photo object.
    ASSERT_EQ(ticket.SelectMask(9), 0);
    for (int number : {10030, 10031, 10032, 10033}) EXPECT_GE(ticket.FindPlaceholder(number), 0);
    int photos = 0;
    for (const MaskObject& o : ticket.GetObjects()) photos += o.prop.type == kObjPhoto;
    EXPECT_EQ(photos, 1);

    // A filled line of the normal ticket.
    ASSERT_EQ(ticket.SelectMask(1), 0);
    // The surname holds a byte above 127 because the library takes windows-1252 text. The text of
    // the object holding 10011 must expand to both values, separated by a space, with that byte
    // passed through unchanged.
    ticket.SetData(10010, "Anna");
    ticket.SetData(10011, "M\xFCller");
    const int holder = ticket.FindPlaceholder(10011);
    EXPECT_STREQ(
        ticket.CreateLine(ticket.GetObjects()[static_cast<std::size_t>(holder)].text().c_str()),
        "Anna M\xFCller");
}

// Round trip: compile, dump the file back to JSON, compile the dump, and require identical bytes.
// Dump must therefore keep every field that Compile writes.
TEST(TedCompile, DumpAndCompileGiveTheSameFile) {
    testsupport::TempDir dir;
    ASSERT_EQ(Compile(sourcePath("data/ticket-masks/GC000020.json"), dir / "a.TED"), 0);
    const auto dump = runProgram(binPath("ted-compile").string(),
                                 {"--dump", (dir / "a.TED").string(), (dir / "a.json").string()});
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(Compile(dir / "a.json", dir / "b.TED"), 0);
    EXPECT_EQ(ReadAll(dir / "a.TED"), ReadAll(dir / "b.TED"));
}

// A full disk must not cost the mask file that was there: the new one is
// written beside it and renamed only when complete.
TEST(TedCompile, FailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    const auto out = dir / "GC000020.TED";
    // Seeds the output path with known content, so the test can tell whether the file was replaced
    // or damaged.
    std::ofstream(out) << "the old mask file";
    // Runs the tool where writing fails because the disk is full. It must exit with 1 and name the
    // output path in its error text.
    const auto r = testsupport::runProgramOnFullDisk(
        binPath("ted-compile").string(),
        {sourcePath("data/ticket-masks/GC000020.json").string(), out.string()}, 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot write " + out.string()), std::string::npos) << r.errors;
    const auto kept = ReadAll(out);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the old mask file");
    // Counting the directory's entries shows that only the seeded file remains.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// Each source breaks one rule: an unknown object type, a rect without four numbers, a missing
// picture file, an overlong name, or a character outside windows-1252. Others are truncated JSON
// or hold numbers that the file's fields cannot hold exactly. Every one must end with exit status
// 1.
TEST(TedCompile, RefusesBadSources) {
    testsupport::TempDir dir;
    const char* sources[] = {
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "star", "rect": [0,0,1,1]}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "line", "rect": [0,0,1]}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "picture", "rect": [0,0,1,1], "file": "none.bmp"}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "name": "a name that is much too long for it"}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "text", "rect": [0,0,1,1], "text": "\u4e00"}]}]})",
        R"({"masks": [ )",
        // Numbers the file's fields cannot hold are refused, never cut.
        R"({"masks": [{"width": 10, "height": 99999999999}]})",
        R"({"masks": [{"width": 10.5, "height": 10}]})",
        R"({"masks": [{"width": 10, "height": 10, "xOffset": -2147483649}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "line", "rect": [0,0,1,4294967296]}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "text", "rect": [0,0,1,1], "font": {"charSet": 256}}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "line", "rect": [0,0,1,1], "lineColour": "#GG0000"}]}]})",
        R"({"masks": [{"width": 10, "height": 10, "objects": [{"type": "line", "rect": [0,0,1,1], "flags": 4294967295}]}]})",
        R"({"info": [1,2,3,4,5,6,"7"], "masks": []})",
    };
    for (const char* source : sources) {
        // The temporary stream truncates and rewrites bad.json on each round. It is closed at the
        // end of the statement, before the tool reads the file.
        std::ofstream(dir / "bad.json") << source;
        EXPECT_EQ(Compile(dir / "bad.json", dir / "bad.TED"), 1) << source;
    }
    // Dump must also refuse an image that is not a mask file, again with status 1.
    std::ofstream(dir / "x.TED") << "not a mask file at all, but long enough to be read";
    EXPECT_EQ(
        runProgram(binPath("ted-compile").string(), {"--dump", (dir / "x.TED").string()}).status,
        1);
}

}  // namespace
