// ticket-render against the station's mask file: golden faces, layers,
// lines and the command line.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <fstream>

#include "image_compare.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"
#include "vendrix/mask_file.h"

namespace {

using testsupport::binPath;
using testsupport::runProgram;

const std::vector<std::string> kPaperTicket = {
    "--set", "10010=S:Anna",       "--set", "10011=S:Müller",      "--set", "10012=S:Saisonkarte",
    "--set", "10013=S:Erwachsene", "--set", "10014=S:Bergbahnen Almtal",
    "--set", "10020=D:2024-12-01T00:00:00", "--set", "10021=D:2025-04-30T00:00:00",
    "--set", "10028=S:K-004711",   "--set", "10003=I:42",          "--set", "10102=I:1234",
    "--set", "10101=I:10234",      "--set", "10103=I:7",           "--set", "10100=S:1.1.4",
    "--set", "10105=I:-12",        "--set", "10106=I:8",           "--barcode", "QL-004711"};

// The --lines test expects these four values back in exactly this order.
const std::vector<std::string> kCard = {"--set", "10030=S:Saisonkarte", "--set",
                                        "10031=S:Erwachsene",   "--set", "10032=S:2024/25",
                                        "--set", "10033=S:REF-000123"};

// The station file GC000020.TED always goes first, as the program takes MASKFILE before its
// options.
testsupport::RunResult Render(const std::vector<std::string>& args) {
    std::vector<std::string> all{binPath("GC000020.TED").string()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(binPath("ticket-render").string(), all);
}

// Both lists are taken by value, so kPaperTicket and kCard are never changed and calls can nest.
std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// A photo for the card's photo object: a colour picture of its own size.
std::string PhotoFile(const testsupport::TempDir& dir) {
    QImage photo(260, 260, QImage::Format_RGB32);
    // Green rises by one every four rows, from 90 at the top to 154 at row 259.
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 260; ++x) photo.setPixel(x, y, qRgb(40, 90 + y / 4, 160));
    const std::string path = (dir / "photo.bmp").string();
    photo.save(QString::fromStdString(path), "BMP");
    return path;
}

TEST(TicketRender, StationMasksMatchTheirGoldens) {
    testsupport::TempDir dir;
    // The photo goes as 0=PATH; the bare "--photo x" case further down is a command-line error
    // with status 2.
    const std::string photo = "0=" + PhotoFile(dir);
    // A null size means no raw layer is rendered or compared, as for the test print.
    const struct {
        int mask;
        std::vector<std::string> args;
        const char* name;
        const char* size;  // of the raw black layer
    } faces[] = {
        {1, kPaperTicket, "paper-ticket", "1664 2339\n"},
        {3, kPaperTicket, "test-print", nullptr},
        {9, With(kCard, {"--photo", photo}), "card", "1016 656\n"},
    };
    for (const auto& f : faces) {
        SCOPED_TRACE(f.name);
        const std::string png = (dir / (std::string(f.name) + ".png")).string();
        const std::string raw = (dir / (std::string(f.name) + ".bin")).string();
        auto args = With({"--mask", std::to_string(f.mask), "--png", png}, f.args);
        if (f.size) args = With(args, {"--layer", "4", "--raw", raw});
        const auto run = Render(args);
        ASSERT_EQ(run.status, 0);
        const QImage face(QString::fromStdString(png));
        EXPECT_EQ(face.dotsPerMeterX(), 7874);  // 200 dots per inch
        EXPECT_EQ(golden::CompareWithGolden(face, std::string(f.name) + ".png"), "");
        if (!f.size) continue;
        // With --raw the output is just the layer size, which is then parsed to read the raw bytes
        // back.
        EXPECT_EQ(run.output, f.size);
        int width = 0, height = 0;
        std::sscanf(f.size, "%d %d", &width, &height);
        EXPECT_EQ(golden::CompareWithGolden(golden::LayerPicture(raw, width, height),
                                            std::string(f.name) + "-black.png"),
                  "");
    }
}

TEST(TicketRender, TheToleranceCatchesOneChangedDigit) {
    testsupport::TempDir dir;
    const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
    ASSERT_EQ(Render(With({"--mask", "1", "--png", a}, kPaperTicket)).status, 0);
    // The test relies on the later --set for 10003 taking effect, so only 42 becomes 43.
    ASSERT_EQ(Render(With({"--mask", "1", "--png", b}, With(kPaperTicket, {"--set", "10003=I:43"})))
                  .status,
              0);
    const QImage first(QString::fromStdString(a)), second(QString::fromStdString(b));
    // Identical pictures must give exactly 0, not -1 or a small count.
    EXPECT_EQ(golden::Mismatches(first, first), 0);
    // One changed digit must leave more than the allowed 24 dots unmatched, so CompareWithGolden's
    // tolerance cannot hide it.
    EXPECT_GT(golden::Mismatches(first, second), golden::kAllowedMismatches);
}

TEST(TicketRender, FacesCarryTheirBarcodes) {
    testsupport::TempDir dir;
    const std::string png = (dir / "face.png").string();
    ASSERT_EQ(Render(With({"--mask", "1", "--png", png}, kPaperTicket)).status, 0);
    // With -q, zbarimg prints only a "TYPE:TEXT" line for each decoded symbol.
    EXPECT_EQ(runProgram("/usr/bin/zbarimg", {"--nodbus", "-q", png}).output,
              "QR-Code:QL-004711\n");

    // The coder layer of the same face.
    const std::string raw = (dir / "face.bin").string(), layer = (dir / "layer.png").string();
    ASSERT_EQ(Render(With({"--mask", "1", "--layer", "4", "--raw", raw}, kPaperTicket)).status, 0);
    // zbarimg reads image files, so the raw layer of the 1664 by 2339 face is saved as a picture
    // first.
    ASSERT_TRUE(golden::LayerPicture(raw, 1664, 2339).save(QString::fromStdString(layer)));
    EXPECT_EQ(runProgram("/usr/bin/zbarimg", {"--nodbus", "-q", layer}).output,
              "QR-Code:QL-004711\n");
}

TEST(TicketRender, LinesShowEveryTextObjectInMaskOrder) {
    const auto run = Render(With({"--mask", "9", "--lines"}, kCard));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Saisonkarte\nErwachsene\n2024/25\nREF-000123\n");

    // A line that needs the carrier's serial number cannot be built yet.
    testsupport::TempDir dir;
    FONT_RECORD font{};
    font.height = -20;
    // A one-mask file built in memory: two text objects with the same properties, read back by the
    // program as mask 0.
    MaskSource mask{};
    mask.header.magic = kMaskMagic;
    mask.header.width = 200;
    mask.header.height = 100;
    OBJ_PROPERTY text{};
    text.type = kObjText;
    text.right = 200, text.bottom = 40;
    // The literal is split after \xDF so the e is not taken as another hex digit of that escape;
    // these single-byte letters must come out as UTF-8 "Grüße".
    mask.objects = {{text, TextObjectData(font, "Karte ~S/20007#00%s|~")},
                    {text, TextObjectData(font, "Gr\xFC\xDF" "e")}};
    MASKFILE_HEADER header{};
    header.magic = kMaskFileMagic;
    const auto bytes = WriteMaskFile(header, {mask});
    const std::string file = (dir / "m.TED").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto lines = runProgram(binPath("ticket-render").string(), {file, "--mask", "0", "--lines"});
    EXPECT_EQ(lines.status, 0);
    // The object that cannot be built prints "<failed>", yet --lines still exits with 0 and prints
    // the other line.
    EXPECT_EQ(lines.output, "<failed>\nGrüße\n");
    // Rendering the coder layer fails on that object.
    EXPECT_EQ(runProgram(binPath("ticket-render").string(),
                         {file, "--mask", "0", "--layer", "4", "--raw", (dir / "x").string()})
                  .status,
              1);
}

TEST(TicketRender, CommandLineErrorsGiveUsageAndStatusTwo) {
    const std::string ted = binPath("GC000020.TED").string();
    // Cases without a comment: a non-numeric mask, layer 6, unknown type Q, month 13, the photo
    // argument "x", an unknown option and two mask files.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {ted},                                         // nothing to do
        {ted, "--mask", "1"},                          // nothing to do
        {ted, "--lines"},                              // no mask
        {ted, "--mask", "x", "--lines"},
        {ted, "--mask", "1", "--layer", "4"},          // no --raw
        {ted, "--mask", "1", "--layer", "6", "--raw", "/tmp/x"},
        {ted, "--mask", "1", "--lines", "--set", "10=Q:1"},
        {ted, "--mask", "1", "--lines", "--set", "10=D:2024-13-01T00:00:00"},
        {ted, "--mask", "1", "--lines", "--set", "10=S:\xFF"},  // not UTF-8
        {ted, "--mask", "1", "--lines", "--photo", "x"},
        {ted, "--mask", "1", "--lines", "--frobnicate"},
        {ted, ted, "--mask", "1", "--lines"},
    };
    for (const auto& args : wrong) {
        const auto run = runProgram(binPath("ticket-render").string(), args);
        // Each malformed command line must give 2 and write nothing to the captured output.
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.output, "");
    }
    const auto help = runProgram(binPath("ticket-render").string(), {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can only match at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(help.output.rfind("usage: ticket-render MASKFILE --mask INDEX", 0), 0u);
    const auto version = runProgram(binPath("ticket-render").string(), {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version macro is a string literal joined to its neighbours, so the output must be
    // exactly this one line.
    EXPECT_EQ(version.output, "ticket-render " MIRANDOL_VERSION "\n");
}

TEST(TicketRender, MissingFilesAndMasksFail) {
    // Missing or unservable inputs give 1, not the 2 of a malformed command line.
    EXPECT_EQ(runProgram(binPath("ticket-render").string(), {"/nonexistent.TED", "--mask", "0", "--lines"})
                  .status,
              1);
    EXPECT_EQ(Render({"--mask", "10", "--lines"}).status, 1);
    // A missing photo file gives 1, where the malformed "--photo x" gives 2.
    EXPECT_EQ(Render({"--mask", "9", "--lines", "--photo", "0=/nonexistent.jpg"}).status, 1);
}

}  // namespace
