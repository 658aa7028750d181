// Shapes, lines and text drawn one bit per dot: where the ink lands, the
// font rule, and objects that cannot be drawn.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "render_fixture.h"
#include "text_drawing.h"

namespace {

using namespace fixture;

// One expected ink value at one dot.
struct DotCase {
    int32_t x, y;
    uint8_t ink;
};

void ExpectDots(const CImageDriver& d, std::initializer_list<DotCase> cases) {
    // The coordinates are printed with any failure, so a wrong dot is easy to find.
    for (const DotCase& c : cases) EXPECT_EQ(Dot(d, c.x, c.y), c.ink) << c.x << "," << c.y;
}

TEST(RenderShapes, FrameOuterEdgeOnTheRectangleAndFillInside) {
    CImageDriver d(Header(128, 80));
    d.ConvertObject(Coloured(Prop(kObjRectangle, 10, 10, 100, 60), kBlack, kRed, 3), {});
    // With a 3-dot pen, the frame lies inside the edges: columns 10 to 12 and 97 to 99 are frame
    // (255), the fill between is red (170), and column 100 and row 60 stay empty.
    ExpectDots(d, {{9, 30, 0},     {10, 30, 255}, {12, 30, 255}, {13, 30, 170}, {50, 35, 170},
                   {96, 30, 170},  {97, 30, 255}, {99, 30, 255}, {100, 30, 0},  {50, 9, 0},
                   {50, 10, 255},  {50, 59, 255}, {50, 60, 0}});

    CImageDriver e(Header(128, 80));
    e.ConvertObject(Coloured(Prop(kObjEllipse, 10, 10, 90, 50), kBlack, kRed, 1), {});
    // A 1-dot ellipse touches the middle of its left and top edges, while (11, 11) near the corner
    // lies outside the curve.
    ExpectDots(e, {{50, 30, 170}, {10, 30, 255}, {11, 11, 0}, {50, 10, 255}});
}

TEST(RenderShapes, NearlyStraightLinesAreSnappedAndRisingLinesMirrored) {
    const struct {
        OBJ_PROPERTY line;
        InkBox expected;  // left, top, right, bottom
    } cases[] = {
        {Prop(kObjLine, 10, 20, 200, 22), {10, 20, 201, 21}},  // flat: one row
        {Prop(kObjLine, 30, 10, 31, 70), {30, 10, 31, 71}},    // steep: one column
        {Prop(kObjLine, 10, 10, 60, 60), {10, 10, 61, 61}},
    };
    // A fresh driver for each line, so the box holds only that line.
    for (const auto& c : cases) {
        CImageDriver d(Header(208, 80));
        d.ConvertObject(c.line, {});
        const InkBox box = Ink(d);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
    }
    CImageDriver rising(Header(80, 80));
    // kObjLineRising draws from bottom-left to top-right of the same box, so (60, 10) and (10, 60)
    // get ink and (10, 10) stays empty.
    rising.ConvertObject(Prop(kObjLine, 10, 10, 60, 60, kObjLineRising), {});
    ExpectDots(rising, {{10, 10, 0}, {60, 10, 255}, {10, 60, 255}});
}

TEST(RenderShapes, DashedPensOnlyOneDotWide) {
    // Counts the dots of a horizontal line across the layer, for a given pen width and style.
    auto inkOf = [](int32_t pen, int32_t style) {
        OBJ_PROPERTY line = Coloured(Prop(kObjLine, 0, 20, 200, 20), kBlack, kBlack, pen);
        line.penStyle = style;
        CImageDriver d(Header(208, 48));
        d.ConvertObject(line, {});
        return Ink(d).dots;
    };
    EXPECT_LT(inkOf(1, 1), inkOf(1, 0));      // dashed
    EXPECT_EQ(inkOf(2, 1), inkOf(2, 0));      // wider pens draw solid
    EXPECT_EQ(inkOf(1, 5), 0);                // null pen
}

TEST(RenderShapes, TextBackgroundFillsTheRectangleAndGlyphsTakeTheLineColour) {
    const auto data = TextObjectData(Font(-16), "Hi");
    CImageDriver d(Header(64, 48));
    // Black glyphs on a red background inside a rectangle from (4, 4) to (21, 24).
    EXPECT_GT(d.ConvertObject(Coloured(Prop(kObjText, 4, 4, 21, 24), kBlack, kRed), Bytes(data)), 0);
    const InkBox box = Ink(d);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 21);  // the bitmap is 32 dots wide, the fill is not
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.bottom, 24);
    // Glyph dots take the line colour and come out as 255; the background takes the fill colour
    // and comes out as 170.
    int glyphs = 0;
    for (int32_t y = 4; y < 24; ++y)
        for (int32_t x = 4; x < 21; ++x) glyphs += Dot(d, x, y) == 255;
    EXPECT_GT(glyphs, 10);
    // The bottom-right dot inside the rectangle is background, not glyph.
    EXPECT_EQ(Dot(d, 20, 23), 170);

    // A line that starts with ESC draws nothing at all.
    const auto hidden = TextObjectData(Font(-16), "\x1BHi");
    CImageDriver e(Header(64, 48));
    // The ESC line returns 0 dots.
    EXPECT_EQ(e.ConvertObject(Coloured(Prop(kObjText, 4, 4, 21, 24), kBlack, kRed), Bytes(hidden)),
              0);
}

TEST(RenderShapes, EscapementTurnsTextAndKeepsItCentred) {
    // Centred horizontally and vertically on a single line.
    const int32_t format = vendrix::kTextCentre | vendrix::kTextVCentre | vendrix::kTextSingleLine;
    auto render = [&](int32_t escapement) {
        // Escapement is in tenths of a degree, so 900 turns the text by a quarter turn.
        const auto data = TextObjectData(Font(-24, "Arial", escapement), "WWWWWW");
        OBJ_PROPERTY o = Prop(kObjText, 20, 20, 220, 220, kObjNoFill);
        o.textFormat = format;
        CImageDriver d(Header(240, 240));
        d.ConvertObject(o, Bytes(data));
        return Ink(d);
    };
    const InkBox upright = render(0);
    const InkBox turned = render(900);
    // Six wide letters make the upright box more than twice as wide as tall, and the turned box
    // more than twice as tall as wide.
    EXPECT_GT(upright.right - upright.left, 2 * (upright.bottom - upright.top));
    EXPECT_GT(turned.bottom - turned.top, 2 * (turned.right - turned.left));
    // Both stay centred in the rectangle (120, 120) within a few dots.
    for (const InkBox& b : {upright, turned}) {
        // The centre of 20..220 is 120 on each axis.
        EXPECT_NEAR((b.left + b.right) / 2, 120, 6);
        EXPECT_NEAR((b.top + b.bottom) / 2, 120, 6);
    }
}

TEST(RenderShapes, MissingFacesFallBackByPitchAndFamily) {
    const struct {
        const char* face;
        uint8_t pitchAndFamily;
        const char* family;
    } cases[] = {
        {"Arial", 0, "Liberation Sans"},
        {"Times New Roman", 0x12, "Liberation Serif"},
        {"Courier New", 0x31, "Liberation Mono"},
        {"DejaVu Serif", 0, "DejaVu Serif"},      // installed faces as they are
        {"No Such Face", 0x12, "Liberation Serif"},  // roman
        {"No Such Face", 0x31, "Liberation Mono"},   // modern, fixed pitch
        {"", 0x01, "Liberation Mono"},               // fixed pitch
        {"MS Sans Serif", 0x22, "Liberation Sans"},  // swiss
        {"", 0, "Liberation Sans"},
    };
    // Both the chosen family name and the family Qt resolves are checked, so the fallback must
    // really be installed.
    for (const auto& c : cases) {
        FONT_RECORD record = Font(-20, c.face);
        record.pitchAndFamily = c.pitchAndFamily;
        EXPECT_EQ(vendrix::FontFamily(record).toStdString(), c.family) << c.face;
        const auto font = vendrix::FontFromRecord(record);
        ASSERT_TRUE(font);
        EXPECT_EQ(QFontInfo(*font).family().toStdString(), c.family) << c.face;
    }
    // Negative heights are the character height, positive the cell height.
    EXPECT_EQ(vendrix::FontFromRecord(Font(-40))->pixelSize(), 40);
    EXPECT_NEAR(QFontMetrics(*vendrix::FontFromRecord(Font(46))).height(), 46, 1);
}

TEST(RenderShapes, ObjectsThatCannotBeDrawnSayWhy) {
    // A font beyond any ticket fails the text object.
    const auto huge = TextObjectData(Font(-100000), "x");
    CImageDriver d(Header(64, 48));
    // The text object fails with VX_E_HANDLE, and the error text names the font step that failed.
    EXPECT_EQ(d.ConvertObject(Prop(kObjText, 0, 0, 60, 40), Bytes(huge)), VX_E_HANDLE);
    EXPECT_STREQ(d.GetErrorText(), "Fehler bei 'CreateFontIndirect'");

    // A broken picture draws the object's fill instead.
    std::vector<uint8_t> broken = Dib24Row({kBlack, kBlack});
    // Cut to 40 bytes, the file ends before its 54 bytes of headers, so the picture cannot be
    // read.
    broken.resize(40);
    EXPECT_GT(d.ConvertObject(Coloured(Prop(kObjPicture, 0, 0, 10, 10, kObjNoFrame), kBlack, kBlack),
                              Bytes(broken)),
              0);
    EXPECT_STREQ(d.GetErrorText(), "Bild kann nicht gezeichnet werden");
    // The black fill is drawn in its place, and ConvertObject still returns a dot count above zero
    // with the error text set.
    EXPECT_EQ(Dot(d, 4, 4), 255);

    // Absurd coordinates draw nothing and do not fail.
    CImageDriver e(Header(64, 48));
    EXPECT_EQ(e.ConvertObject(Prop(kObjRectangle, -2000000000, 0, 2000000000, 40), {}), 0);
    EXPECT_EQ(e.ConvertObject(Prop(kObjLine, 0, 0, 2147483647, 2147483647), {}), 0);
    // Neither call set an error text.
    EXPECT_STREQ(e.GetErrorText(), "");
}

}  // namespace
