// Ink values of the colour layers, mono mode, suppressed black, clipping and
// the layout of the layer image.
#include <gtest/gtest.h>

#include "dib.h"
#include "render_fixture.h"

namespace {

using namespace fixture;

// A filled rectangle without frame, drawn in colour mode into one layer.
uint8_t FillInk(uint32_t colour, int32_t layer, int32_t blackSuppressed) {
    // A fresh driver for each call, so every layer is drawn alone.
    CImageDriver d(Header(64, 48));
    d.SetMonoMode(0);
    d.SuppressBlack(blackSuppressed);
    d.SetColor(layer);
    // Without a frame only the fill colour reaches dot (20, 20), which lies inside 10..40 by
    // 10..30.
    d.ConvertObject(Coloured(Prop(kObjRectangle, 10, 10, 40, 30, kObjNoFrame), kBlack, colour),
                    {});
    return Dot(d, 20, 20);
}

TEST(RenderInk, ColourOfAnAreaGivesTheInkOfEachLayer) {
    struct Case {
        uint32_t colour;
        int32_t blackSuppressed;
        int layer1, layer2, layer3, layer4, varnish;
    } cases[] = {
        {kRed, 0, 31, 31, 0, 170, 255},
        {0x804020, 0, 15, 23, 27, 181, 255},  // red 0x20, green 0x40, blue 0x80
        {kWhite, 0, 0, 0, 0, 0, 0},
        {kBlack, 0, 0, 0, 0, 255, 255},   // black only in the black layer
        {kBlack, 1, 31, 31, 31, 255, 255},  // suppressed: from the colours
    };
    // Each case draws the same rectangle five times, once for each layer, including varnish.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " suppressed "
                                        << c.blackSuppressed);
        EXPECT_EQ(FillInk(c.colour, kLayerYellow, c.blackSuppressed), c.layer1);
        EXPECT_EQ(FillInk(c.colour, kLayerMagenta, c.blackSuppressed), c.layer2);
        EXPECT_EQ(FillInk(c.colour, kLayerCyan, c.blackSuppressed), c.layer3);
        EXPECT_EQ(FillInk(c.colour, kLayerBlack, c.blackSuppressed), c.layer4);
        EXPECT_EQ(FillInk(c.colour, kLayerVarnish, c.blackSuppressed), c.varnish);
    }
}

TEST(RenderInk, MonoModeLeavesTheColourLayersEmpty) {
    const std::vector<uint8_t> text = TextObjectData(Font(-20), "Abc");
    const std::vector<uint8_t> picture = Dib24Row({kRed, 0x00FF00, kBlack});
    struct Object {
        OBJ_PROPERTY prop;
        std::span<const uint8_t> data;
    } objects[] = {
        {Coloured(Prop(kObjRectangle, 2, 2, 60, 40), kRed, kRed, 3), {}},
        {Coloured(Prop(kObjEllipse, 2, 2, 60, 40), kRed, kRed, 3), {}},
        {Coloured(Prop(kObjLine, 2, 2, 60, 40), kRed, kRed, 3), {}},
        {Coloured(Prop(kObjText, 2, 2, 60, 40), kRed, kRed), Bytes(text)},
        {Coloured(Prop(kObjPicture, 2, 2, 60, 40), kRed, kRed), Bytes(picture)},
        {Prop(kObjBarcode, 2, 2, 62, 40), {}},
    };
    // One driver serves every layer; DeleteImage clears the layer so each check sees only that
    // layer's ink.
    CImageDriver d(Header(64, 48));
    // The barcode object needs a text; "12" has an even count of digits.
    d.SetBarcode("12");
    for (int32_t layer = kLayerYellow; layer <= kLayerBlack; ++layer) {
        d.SetColor(layer);
        d.DeleteImage();
        // The default mono mode is left as it is, so every kind of object, coloured or not, is
        // expected to ink only the black layer.
        for (const Object& o : objects) d.ConvertObject(o.prop, o.data);
        EXPECT_EQ(Ink(d).dots > 0, layer == kLayerBlack) << "layer " << layer;
    }
}

TEST(RenderInk, BlackTextOnlyInTheBlackLayerUnlessBlackIsSuppressed) {
    const std::vector<uint8_t> text = TextObjectData(Font(-30), "Ticket");
    const OBJ_PROPERTY object =
        Coloured(Prop(kObjText, 4, 4, 200, 44, kObjNoFill | kObjNoFrame), kBlack, kWhite);
    // Each layer and suppression setting gets a new driver, because SuppressBlack and SetColor
    // must be set before the object is drawn.
    for (int32_t suppressed : {0, 1}) {
        for (int32_t layer = kLayerYellow; layer <= kLayerBlack; ++layer) {
            CImageDriver d(Header(208, 48));
            d.SetMonoMode(0);
            d.SuppressBlack(suppressed);
            d.SetColor(layer);
            const int32_t dots = d.ConvertObject(object, Bytes(text));
            // Black text inks the black layer always, and the colour layers too when black is
            // suppressed, as the fill cases above show for black.
            const bool expected = layer == kLayerBlack || suppressed;
            SCOPED_TRACE(testing::Message() << "layer " << layer << " suppressed " << suppressed);
            // The dot count returned by ConvertObject and the ink actually found must agree about
            // whether anything was drawn.
            EXPECT_EQ(dots > 0, expected);
            EXPECT_EQ(Ink(d).dots > 0, expected);
        }
    }
}

TEST(RenderInk, NegativeEdgesAreClippedNotShifted) {
    CImageDriver d(Header(64, 48));
    d.ConvertObject(Coloured(Prop(kObjRectangle, -20, -10, 40, 30, kObjNoFrame), kBlack, kBlack),
                    {});
    const InkBox box = Ink(d);
    // The parts left of x = 0 and above y = 0 are dropped, not moved, so the ink starts at the
    // origin.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // The far edges stay where the object puts them (right and bottom edge
    // excluded, as a fill without pen on Windows).
    EXPECT_EQ(box.right, 39);
    EXPECT_EQ(box.bottom, 29);

    // A picture skips the dots left of the edge: dot 0 shows picture column 7.
    const auto dib = vendrix::MonoDib(16, 2, [](int32_t x, int32_t) { return x == 7; });
    CImageDriver p(Header(64, 48));
    // Placed at x = -7, column 7 lands on dot 0; its two rows give the two inked dots at y = 3 and
    // 4.
    p.ConvertObject(Prop(kObjPicture, -7, 3, 9, 5, kObjNoFrame | kObjNoFill), Bytes(dib));
    const InkBox ink = Ink(p);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 1);
    EXPECT_EQ(ink.top, 3);
    EXPECT_EQ(ink.dots, 2);
}

TEST(RenderInk, OneBitPicturesPrintTheirFirstPaletteColour) {
    const std::vector<uint8_t> dib =
        vendrix::MonoDib(8, 1, [](int32_t x, int32_t) { return x < 3; });
    std::vector<uint8_t> swapped = dib;  // white first, black second
    // Swaps the two 4-byte palette entries at offsets 54 and 58 and leaves the dot bits as they
    // are.
    std::swap_ranges(swapped.begin() + 54, swapped.begin() + 58, swapped.begin() + 58);
    for (const std::vector<uint8_t>& file : {dib, swapped}) {
        CImageDriver d(Header(16, 16));
        // Both files return 8, the dots of the 8 x 1 picture.
        EXPECT_EQ(d.ConvertObject(Prop(kObjPicture, 0, 0, 8, 1, kObjNoFrame), Bytes(file)), 8);
        // Both palette orders print the same three dots, so the order of the palette does not
        // decide which dots get ink.
        EXPECT_EQ(Ink(d).dots, 3);
        EXPECT_EQ(Dot(d, 0, 0), 255);
    }
}

TEST(RenderInk, ColourPicturesTakeTheirInkPerLayer) {
    const uint32_t blueish = 0xC8640A;  // red 10, green 100, blue 200
    const auto dib = Dib24Row({blueish, kWhite});
    // The rectangle is the picture's own 2 x 1 size; line and fill colours are red but no frame is
    // drawn.
    const OBJ_PROPERTY object = Coloured(Prop(kObjPicture, 0, 0, 2, 1, kObjNoFrame), kRed, kRed);
    const struct {
        int32_t layer;
        uint8_t ink;
    } cases[] = {{kLayerYellow, 6}, {kLayerMagenta, 19}, {kLayerCyan, 30},
                 {kLayerBlack, 255}, {kLayerVarnish, 255}};
    for (const auto& c : cases) {
        CImageDriver d(Header(16, 16));
        d.SetMonoMode(0);
        d.SetColor(c.layer);
        EXPECT_EQ(d.ConvertObject(object, Bytes(dib)), 2);
        EXPECT_EQ(Dot(d, 0, 0), c.ink) << "layer " << c.layer;
        // The white dot of the picture leaves no ink in any layer.
        EXPECT_EQ(Dot(d, 1, 0), 0) << "layer " << c.layer;
    }
    // Its frame gets no black ink; a one-bit picture is no colour picture.
    CImageDriver d(Header(32, 32));
    // A frame with a black 2-dot pen; (4, 12) lies on its left edge.
    const OBJ_PROPERTY framed = Coloured(Prop(kObjPicture, 4, 4, 20, 20), kBlack, kBlack, 2);
    EXPECT_GT(d.ConvertObject(framed, Bytes(dib)), 2);
    // In the black layer the frame around a 24-bit picture leaves (4, 12) empty, while
    // ConvertObject still counts more dots than the picture's two.
    EXPECT_EQ(Dot(d, 4, 12), 0);
    const auto mono = vendrix::MonoDib(2, 1, [](int32_t, int32_t) { return true; });
    // On the same driver, a one-bit picture makes the same frame ink (4, 12).
    d.ConvertObject(framed, Bytes(mono));
    EXPECT_EQ(Dot(d, 4, 12), 255);
}

TEST(RenderInk, PrintLinesRunAlongTheRoundedSide) {
    // A single dot at (5, 7) of a 30 x 20 mask, in both orientations.
    const auto dib = vendrix::MonoDib(1, 1, [](int32_t, int32_t) { return true; });
    const struct {
        int32_t flags, width, height;
        std::size_t offset;
    } cases[] = {
        {kMaskAlongWidth, 32, 20, 7 * 32 + 5},  // width rounded, lines are rows
        {0, 30, 32, (30 - 1 - 5) * 32 + 7},     // height rounded, lines are columns
    };
    for (const auto& c : cases) {
        // Along the width, 30 is rounded up to 32 and each line is a row; otherwise the height 20
        // becomes 32 and each line is a column of 32 bytes.
        CImageDriver d(Header(30, 20, c.flags));
        ASSERT_EQ(d.GetTicketSize().cx, c.width);
        ASSERT_EQ(d.GetTicketSize().cy, c.height);
        // The 1 x 1 rectangle at (5, 7) puts the picture's single dot there.
        d.ConvertObject(Prop(kObjPicture, 5, 7, 6, 8, kObjNoFrame), Bytes(dib));
        // Every byte of the image is checked: with lines along the width the dot is at 7 * 32 + 5
        // = 229, with columns at (30 - 1 - 5) * 32 + 7 = 775, since columns are counted from the
        // right edge.
        for (std::size_t i = 0; i < d.GetImageSize(); ++i)
            ASSERT_EQ(d.GetImage()[i], i == c.offset ? 255 : 0) << "flags " << c.flags << " at " << i;
    }
}

}  // namespace
