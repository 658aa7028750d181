// Rendering whole masks of a ticket object: layers with variables, photos
// and failing objects, and the colour face of office printers.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "dib.h"
#include "render_fixture.h"
#include "vendrix/tick_object.h"

namespace {

using namespace fixture;

// Pairs an object's properties with its data bytes, empty by default.
MaskObjectSource Object(OBJ_PROPERTY prop, std::vector<uint8_t> data = {}) {
    return {prop, std::move(data)};
}

// A 200 x 40 text object with black glyphs and no fill.
MaskObjectSource TextAt(const char* text, int32_t left, int32_t top) {
    return Object(Coloured(Prop(kObjText, left, top, left + 200, top + 40, kObjNoFill), kBlack, kWhite),
                  TextObjectData(Font(-24), text));
}

// Writes a file holding one 256 x 128 mask "m", loads it and selects mask 0; failures only mark
// the test, so the ticket is returned anyway.
std::unique_ptr<CTickObject> Ticket(std::vector<MaskObjectSource> objects) {
    const auto bytes = File({Mask("m", std::move(objects), 256, 128)});
    auto ticket = std::make_unique<CTickObject>();
    EXPECT_EQ(ticket->LoadMaskFile(bytes.data(), static_cast<int64_t>(bytes.size())), 0);
    EXPECT_EQ(ticket->SelectMask(0), 0);
    return ticket;
}

// Renders one layer and copies its bytes, so two tickets can be compared after both drivers have
// moved on.
std::vector<uint8_t> Layer(CTickObject& t, int32_t layer = kLayerBlack,
                           const CTickObject::PhotoSource& photos = {}) {
    EXPECT_EQ(t.RenderLayer(layer, photos), 0);
    const CImageDriver& d = *t.GetImageDriver();
    return std::vector<uint8_t>(d.GetImage(), d.GetImage() + d.GetImageSize());
}

TEST(RenderTicket, TextLinesTakeTheTicketsVariables) {
    // ~Nr/1#00%d|~ is filled from variable 1.
    auto withPlaceholder = Ticket({TextAt("Nr. ~Nr/1#00%d|~", 10, 10)});
    withPlaceholder->SetData(1, 4711);
    auto plain = Ticket({TextAt("Nr. 4711", 10, 10)});
    // Equal bytes show the placeholder line printed the same as the plain "Nr. 4711".
    EXPECT_EQ(Layer(*withPlaceholder), Layer(*plain));
    EXPECT_TRUE(withPlaceholder->GetImageDriver()->IsDirty());
}

TEST(RenderTicket, AFailingObjectFailsTheLayerAndTheOthersStillDraw) {
    // Carrier variable 20005 has no value before SetCarrier, so this text object fails.
    auto t = Ticket({TextAt("~Serie/20005#00%d|~", 10, 10),  // carrier not known yet
                     Object(Prop(kObjBarcode, 10, 60, 250, 120)),  // no barcode text
                     Object(Coloured(Prop(kObjRectangle, 0, 0, 20, 20), kBlack, kBlack))});
    std::vector<CTickObject::RenderIssue> issues;
    // Any failing object makes the layer return VX_E_PICTURE, and each failure is listed with its
    // object index, result and text.
    EXPECT_EQ(t->RenderLayer(kLayerBlack, {}, &issues), VX_E_PICTURE);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].object, 0);
    EXPECT_EQ(issues[0].result, VX_E_HANDLE);
    EXPECT_EQ(issues[1].object, 1);
    // The barcode object counts as failing although its result is 0: its error text alone puts it
    // in the list.
    EXPECT_EQ(issues[1].result, 0);
    EXPECT_EQ(issues[1].text, "Ung\xFCltige Zahl an Zeichen (1 bis 100 sind zul\xE4ssig)");
    // The black rectangle is drawn although both objects before it failed.
    EXPECT_EQ(Dot(*t->GetImageDriver(), 5, 5), 255);

    t->SetBarcode("1234");
    issues.clear();
    // With a barcode text and a carrier set, both earlier failures disappear.
    t->SetCarrier(99, 1, 2, 3);
    EXPECT_EQ(t->RenderLayer(kLayerBlack, {}, &issues), 0);
    EXPECT_TRUE(issues.empty());
}

TEST(RenderTicket, PhotoObjectsTakeTheirPhotoByNumber) {
    const auto frame = Coloured(Prop(kObjPhoto, 10, 10, 40, 40), kBlack, kWhite, 2);
    // The second photo object is the same frame moved to x 100..130.
    auto second = frame;
    second.left = 100, second.right = 130;
    auto t = Ticket({Object(frame), Object(second)});
    const auto black = vendrix::MonoDib(30, 30, [](int32_t, int32_t) { return true; });
    // Photo 1 only: the first photo object is left out, frame and all.
    Layer(*t, kLayerBlack, [&](int32_t k) -> std::span<const uint8_t> {
        return k == 1 ? Bytes(black) : std::span<const uint8_t>();
    });
    const CImageDriver& d = *t->GetImageDriver();
    // The object without a photo leaves no frame and no fill: its corner and inside stay empty.
    EXPECT_EQ(Dot(d, 10, 10), 0);
    EXPECT_EQ(Dot(d, 20, 20), 0);
    // The other object's photo is drawn, and the ink starts at its left edge, 100.
    EXPECT_EQ(Dot(d, 115, 25), 255);
    EXPECT_EQ(Ink(d).left, 100);
}

TEST(RenderTicket, OfficePrinterFaceIsInColourAndMovedByThePrintPosition) {
    auto t = Ticket({Object(Coloured(Prop(kObjRectangle, 10, 10, 60, 40, kObjNoFrame), kBlack, kRed)),
                     TextAt("~Serie/20005#00%d|~", 100, 10)});
    // The print position moves the drawing: the rectangle 10..60 by 10..40 lands at 15..65 by
    // 13..43.
    t->SetPrnPosition(5, 3);
    QImage page(256, 128, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // DrawObjects returns 0 although the carrier line fails, and leaves that line out.
    EXPECT_EQ(t->DrawObjects(painter), 0);  // the failing line is left out
    painter.end();
    EXPECT_EQ(page.pixelColor(30, 30), QColor(255, 0, 0));
    // (12, 11) lay inside the rectangle before the shift and is now white, while (16, 14) is red.
    EXPECT_EQ(page.pixelColor(12, 11), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(16, 14), QColor(255, 0, 0));
    // Everything right of x = 80 stays white, so no part of the failed text line at x = 100 is
    // drawn.
    for (int y = 0; y < 128; ++y)
        for (int x = 80; x < 256; ++x) ASSERT_EQ(page.pixelColor(x, y), QColor(Qt::white));

    CTickObject none;
    // Without a loaded mask, both rendering calls fail with VX_E_MASK_INDEX.
    EXPECT_EQ(none.RenderLayer(kLayerBlack), VX_E_MASK_INDEX);
    EXPECT_EQ(none.DrawObjects(painter), VX_E_MASK_INDEX);
}

}  // namespace
