// Barcodes of masks, checked by an outside decoder (zbarimg).
#include <gtest/gtest.h>

#include <QImage>

#include "barcode_symbols.h"
#include "render_fixture.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace {

using namespace fixture;

// What zbarimg reads from the layer (ink black on white); its own lines.
std::string Decode(const CImageDriver& d, const std::vector<std::string>& options = {}) {
    // Builds an 8-bit grey picture as large as the layer, ticket rounding included, with every
    // inked dot black (0) and every empty dot white (255), the dark-on-light polarity a scanner
    // reads.
    QImage picture(d.GetTicketSize().cx, d.GetTicketSize().cy, QImage::Format_Grayscale8);
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            picture.scanLine(y)[x] = Dot(d, x, y) ? 0 : 255;
    // The temporary directory holds the PNG only for this call; zbarimg reads it from disk, so a
    // failed save shows up here before the decoder runs.
    testsupport::TempDir dir;
    const std::string file = (dir / "layer.png").string();
    EXPECT_TRUE(picture.save(QString::fromStdString(file)));
    // --nodbus and -q keep the output down to one "TYPE:data" line per symbol found; the test's
    // own options go before the file name.
    std::vector<std::string> args{"--nodbus", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(file);
    // Only standard output is returned, so an empty string means zbarimg found no symbol.
    return testsupport::runProgram("/usr/bin/zbarimg", args).output;
}

TEST(RenderBarcode, InterleavedTwoOfFiveDecodesWithALeadingZero) {
    CImageDriver d(Header(320, 120));
    d.SetMonoMode(0);
    d.SetColor(kLayerYellow);  // bars are full ink whatever the layer
    // An odd number of digits is padded in front: "123" becomes the four digits 0123 that the
    // decoder reports below.
    d.SetBarcode("123");
    EXPECT_GT(d.ConvertObject(Prop(kObjBarcode, 40, 20, 300, 100), {}), 0);
    // The top-left corner of the rectangle is full ink in the yellow layer, so the first bar
    // starts exactly at the object's corner.
    EXPECT_EQ(Dot(d, 40, 20), 255);
    // -Si25.enable turns on interleaved 2 of 5 in zbarimg, and min-length=4 lets the four-digit
    // symbol through.
    EXPECT_EQ(Decode(d, {"-Si25.enable", "-Si25.min-length=4"}), "I2/5:0123\n");

    CImageDriver wide(Header(600, 120));
    // Ten digits are an even count, so they decode unchanged.
    wide.SetBarcode("0123456789");
    EXPECT_GT(wide.ConvertObject(Prop(kObjBarcode, 40, 20, 560, 100), {}), 0);
    EXPECT_EQ(Decode(wide, {"-Si25.enable"}), "I2/5:0123456789\n");
}

// The module width comes from the mask width: a 1000-dot mask gives 2 dots a module, a 1016-dot
// mask gives 3.
TEST(RenderBarcode, InterleavedModuleGrowsOnLargeMasks) {
    vendrix::Interleaved2of5 code;
    std::string error;
    // Built with a module of 1, the reference symbol gives code.width in modules, which the loop
    // scales by each module width.
    ASSERT_TRUE(vendrix::MakeInterleaved2of5("42", 1, code, error));
    for (const auto& [width, module] : {std::pair{1000, 2}, std::pair{1016, 3}}) {
        CImageDriver d(Header(width, 648));
        d.SetBarcode("42");
        d.ConvertObject(Prop(kObjBarcode, 0, 0, 400, 10), {});
        // Start pattern: narrow bar, narrow space, narrow bar.
        EXPECT_EQ(Dot(d, module - 1, 5), 255);
        // With a module of 2, dots 0 to 1 are the first bar, 2 to 3 the narrow space and 4 to 5
        // the second bar, so x = module is empty and x = 2 * module is ink.
        EXPECT_EQ(Dot(d, module, 5), 0);
        EXPECT_EQ(Dot(d, 2 * module, 5), 255);
        // The right edge of the ink equals modules times dots a module, so the symbol starts at x
        // = 0 and nothing is drawn past it.
        EXPECT_EQ(Ink(d).right, code.width * module);
    }
}

TEST(RenderBarcode, InterleavedErrorsDrawNothing) {
    const struct {
        const char* text;
        int32_t right;
        int32_t result;
        const char* error;
    } cases[] = {
        {"", 300, 0, "Ung\xFCltige Zahl an Zeichen (1 bis 100 sind zul\xE4ssig)"},
        {"12a4", 300, 0, "Ung\xFCltiges Zeichen erkannt - nur numerische Werte sind erlaubt"},
        {"12345678", 60, VX_E_HANDLE, ""},  // wider than the rectangle
    };
    // Each case gets a fresh driver, so neither ink nor error text carries over from the case
    // before.
    for (const auto& c : cases) {
        CImageDriver d(Header(320, 120));
        d.SetBarcode(c.text);
        // Bad text returns 0 with an error text, while a symbol too wide for a 50-dot rectangle
        // returns VX_E_HANDLE with an empty text; no case leaves a single inked dot.
        EXPECT_EQ(d.ConvertObject(Prop(kObjBarcode, 10, 10, c.right, 100), {}), c.result) << c.text;
        EXPECT_STREQ(d.GetErrorText(), c.error);
        EXPECT_EQ(Ink(d).dots, 0);
    }
    CImageDriver d(Header(320, 120));
    // 101 digits, one past the limit, give the same count error as the empty text, so both ends of
    // the 1 to 100 range are checked.
    d.SetBarcode(std::string(101, '1').c_str());
    EXPECT_EQ(d.ConvertObject(Prop(kObjBarcode, 10, 10, 300, 100), {}), 0);
    EXPECT_STREQ(d.GetErrorText(), "Ung\xFCltige Zahl an Zeichen (1 bis 100 sind zul\xE4ssig)");
}

TEST(RenderBarcode, QrCodeThreeDotsAModuleAtTheCornerWithoutQuietZone) {
    const char* text = "https://tickets.example/q?id=4711&Typ=Saison";
    vendrix::QrSymbol symbol;
    // A symbol from the same encoder supplies Width(), the side of the QR code in modules.
    ASSERT_TRUE(symbol.Encode(text));
    CImageDriver d(Header(320, 240));
    d.SetBarcode(text);
    // The kObjQrCode flag on a barcode object selects the QR code instead of interleaved 2 of 5.
    EXPECT_GT(d.ConvertObject(Prop(kObjBarcode, 40, 30, 300, 230, kObjQrCode), {}), 0);
    const InkBox box = Ink(d);
    // The ink begins exactly at the rectangle's corner, so no white quiet zone is drawn before the
    // modules.
    EXPECT_EQ(box.left, 40);
    EXPECT_EQ(box.top, 30);
    // Each module is 3 x 3 dots, so the side is 3 * Width() whatever the 260 x 200 rectangle would
    // allow.
    EXPECT_EQ(box.right - box.left, 3 * symbol.Width());
    EXPECT_EQ(box.bottom - box.top, 3 * symbol.Width());
    // zbarimg reads the symbol even without a quiet zone, since the picture around it is white.
    EXPECT_EQ(Decode(d), std::string("QR-Code:") + text + "\n");

    // One-bit: only the black layer, unless black is suppressed.
    d.SetMonoMode(0);
    d.SetColor(kLayerCyan);
    d.DeleteImage();
    // In one-bit mode only the black layer gets ink, so the cyan layer returns 0 dots.
    EXPECT_EQ(d.ConvertObject(Prop(kObjBarcode, 40, 30, 300, 230, kObjQrCode), {}), 0);
}

TEST(RenderBarcode, QrBitmapIsAOneBitBitmapWithTheShortHeader) {
    vendrix::QrSymbol symbol;
    ASSERT_TRUE(symbol.Encode("A"));
    std::string error;
    const auto bmp = symbol.Bitmap(3, error);
    auto u32 = [&](std::size_t at) {
        uint32_t v;
        std::memcpy(&v, &bmp[at], 4);
        return v;
    };
    const uint32_t side = 3 * static_cast<uint32_t>(symbol.Width());  // 63 for version 1
    // Rows are padded to whole 32-bit words: 63 dots need 2 words, so stride is 8 bytes.
    const uint32_t stride = (side + 31) / 32 * 4;
    // 62 is the 14-byte file header, the 40-byte info header and two 4-byte palette entries.
    ASSERT_EQ(bmp.size(), 62 + stride * side);
    EXPECT_EQ(bmp[0], 'B');
    // The field at offset 2 holds the whole file size, offset 10 the start of the dot data and
    // offset 14 the info header size.
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(10), 62u);
    EXPECT_EQ(u32(14), 40u);
    // Width and height are both positive, so the rows are stored bottom-up.
    EXPECT_EQ(u32(18), side);
    EXPECT_EQ(u32(22), side);
    EXPECT_EQ(bmp[28], 1);  // bits per dot
    // Offset 38 is the horizontal resolution in dots per metre.
    EXPECT_EQ(u32(38), 2834u);
    EXPECT_EQ(u32(54), 0x000000u);  // black first
    EXPECT_EQ(u32(58), 0xFFFFFFu);
    // Palette entry 0 is black, so a 0x00 byte is eight black dots; in bottom-up order the top row
    // of the symbol is the last row in the file.
    EXPECT_EQ(bmp[62 + (side - 1) * stride], 0x00);  // top-left finder, last row stored

    // Nothing to encode: the maker has no symbol to give out.
    CImageDriver d(Header(320, 240));
    d.SetBarcode("");
    // An empty barcode text gives no symbol: the object draws nothing, returns 0 and sets the
    // monochrome-bitmap error text.
    EXPECT_EQ(d.ConvertObject(Prop(kObjBarcode, 40, 30, 300, 230, kObjQrCode), {}), 0);
    EXPECT_STREQ(d.GetErrorText(), "Es k\xF6nnen nur Monochrome Bitmaps ausgegeben werden");
    // After a failed Encode, Bitmap returns an empty vector and reports the same error text
    // through its out parameter.
    EXPECT_FALSE(symbol.Encode(std::string(3000, 'x')));  // beyond version 40-M
    EXPECT_TRUE(symbol.Bitmap(3, error).empty());
    EXPECT_EQ(error, "Es k\xF6nnen nur Monochrome Bitmaps ausgegeben werden");
}

}  // namespace
