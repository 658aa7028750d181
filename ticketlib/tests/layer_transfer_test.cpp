// Layers sent to every printer kind of device-sim: the simulated printer
// decodes what it gets with its own decoder and saves the printed face; the
// face must show exactly the layer that was sent.
//
// Most layers here are built dot by dot in the test (one byte per dot, the
// layout of the rendering object). The last test renders a ticket of the
// station's mask file in the library and compares the printed face with
// the layers `ticket-render --layer L --raw` wrote for the same ticket.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sim_printer.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"
#include "vendrix/tick_object.h"

namespace {

using simprinter::Kind;
using simprinter::Mask;
using simprinter::Paint;
using simprinter::SimPrinter;

using Ink = std::function<int(int32_t x, int32_t y)>;

// The picture of the last face device-sim saved under `key`.
QImage Face(SimPrinter& p, const std::string& key) {
    const std::string path = p.shown(key);
    QImage face(QString::fromStdString(path));
    EXPECT_FALSE(face.isNull()) << key << " " << path;
    return face;
}

bool IsBlack(const QImage& face, int x, int y) {
    return face.valid(x, y) && face.pixel(x, y) == qRgb(0, 0, 0);
}

// One face: an ink function per layer (yellow, magenta, cyan, black).
struct Layers {
    Ink colour[3];
    Ink black;
};

// Where dot (x, y) of the image lands on the raw-channel printer's face:
// the print lines run along x (flag bit 0 clear) or along y (set).
QPoint LptPixel(const CImageDriver& image, int32_t x, int32_t y) {
    const VxSize size = image.GetTicketSize();
    const VxPoint at = image.GetTicketOffset();
    if (image.GetMaskHeader().flags & kMaskAlongWidth) return {at.y + size.cy - 1 - y, at.x + x};
    return {at.x + x, at.y + y};
}

QRgb Expected(const Layers& l, int32_t x, int32_t y) {
    if (l.black && l.black(x, y)) return qRgb(0, 0, 0);
    auto amount = [&](int i) { return l.colour[i] ? l.colour[i](x, y) : 0; };
    return qRgb(255 - 8 * amount(2), 255 - 8 * amount(1), 255 - 8 * amount(0));
}

// Sends every layer given and prints the face (black last, as it ends it).
void SendFace(SimPrinter& p, CImageDriver& image, const Layers& l) {
    for (int32_t layer = kLayerYellow; layer <= kLayerCyan; ++layer) {
        if (!l.colour[layer - 1]) continue;
        image.SetColor(layer);
        Paint(image, l.colour[layer - 1]);
        ASSERT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), 0) << layer;
    }
    image.SetColor(kLayerBlack);
    Paint(image, [&](int32_t x, int32_t y) { return l.black(x, y) ? 255 : 0; });
    ASSERT_EQ(p.driver().PrintLayer(image, 0, 0, 0, 0, ""), 0);  // sent and printed
}

void ExpectLptFace(SimPrinter& p, const CImageDriver& image, const Layers& l) {
    const QImage face = Face(p, "lpt-last-png");
    const VxSize size = image.GetTicketSize();
    int wrong = 0;
    for (int32_t y = 0; y < size.cy; ++y)
        for (int32_t x = 0; x < size.cx; ++x)
            wrong += face.pixel(LptPixel(image, x, y)) != Expected(l, x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(p.shown("lpt-broken-transfers"), "0");
}

TEST(LayerTransfer, RawChannelFaceInBothOrientations) {
    const Layers layers{
        {[](int32_t x, int32_t y) { return (x + 2 * y) % 32; },
         [](int32_t x, int32_t y) { return (3 * x + y) % 32; },
         [](int32_t x, int32_t y) { return x * y % 32; }},
        [](int32_t x, int32_t y) { return (x + y) % 7 == 0 || (x > 20 && y > 9 && y < 14); },
    };
    for (const int32_t flags : {0, int32_t{kMaskAlongWidth}}) {
        SimPrinter p(Kind::Lpt);
        ASSERT_GE(p.device, 0);
        CImageDriver image(Mask(40, 24, flags, 16, 32));
        SendFace(p, image, layers);
        ExpectLptFace(p, image, layers);
        EXPECT_EQ(p.shown("lpt-colour-transfers"), "3") << flags;
        EXPECT_EQ(p.shown("lpt-black-transfers"), "1") << flags;
        EXPECT_EQ(p.shown("lpt-printed"), "1") << flags;
    }
}

TEST(LayerTransfer, EscapedBlackBytesArriveIntact) {
    // Packed bytes 0x1B, 0x0D and 0x5B (and runs of them) need escaping.
    SimPrinter p(Kind::Lpt);
    CImageDriver image(Mask(64, 32, kMaskAlongWidth));
    const uint8_t patterns[] = {0x1B, 0x0D, 0x5B, 0x1B};
    const Layers layers{{}, [&](int32_t x, int32_t y) {
                            const uint8_t bits = patterns[(x / 8 + y) % 4];
                            return (bits & (0x80 >> (x % 8))) != 0;
                        }};
    SendFace(p, image, layers);
    ExpectLptFace(p, image, layers);
}

std::vector<int> g_answers;  // what the callback answers, in turn (then 1)
std::vector<int32_t> g_actions;

int32_t Scripted(int32_t action, int32_t /*value*/, int32_t /*percent*/) {
    g_actions.push_back(action);
    if (g_answers.empty()) return 1;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

TEST(LayerTransfer, AbortDuringAColourLayerStillSendsTheWholeLayer) {
    SimPrinter p(Kind::Lpt);
    // Random ink hardly compresses: the layer takes several writes.
    std::mt19937 random(7);
    std::vector<uint8_t> dots(256 * 128);
    for (auto& d : dots) d = static_cast<uint8_t>(random() % 32);
    const Layers layers{
        {[&](int32_t x, int32_t y) { return dots[static_cast<std::size_t>(y * 256 + x)]; }},
        [](int32_t, int32_t) { return false; }};
    CImageDriver image(Mask(256, 128, kMaskAlongWidth));
    image.SetColor(kLayerYellow);
    Paint(image, layers.colour[0]);
    ASSERT_EQ(VX_SetProgressFunc(p.device, Scripted), 0);
    g_actions.clear();
    g_answers = {1, 0};  // go on at the start, abort after the first write
    EXPECT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), VX_E_ABORTED);
    EXPECT_GT(g_actions.size(), 3u);  // every write was still reported
    // Nothing was asked of the printer after the data: wait for it to read them.
    p.sim.waitForShown("lpt-colour-transfers", "1");
    EXPECT_EQ(p.shown("lpt-broken-transfers"), "0");
    for (const std::string& c : p.commands()) EXPECT_NE(c.rfind("IS", 0), 0u) << "not printed";

    // Printed now, the layer shows every dot.
    ASSERT_EQ(p.driver().PrintColor(kLayerYellow), 0);
    image.SetColor(kLayerBlack);
    Paint(image, [](int32_t, int32_t) { return 0; });
    ASSERT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), 0);
    ASSERT_EQ(p.driver().PrintBlack(), 0);
    ExpectLptFace(p, image, layers);

    // A cancel before the first byte sends nothing and answers 5.
    p.sim.reset();
    g_answers = {0};
    image.SetColor(kLayerYellow);
    EXPECT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), VX_E_LAYER_CANCELLED);
    EXPECT_TRUE(p.commands().empty());
}

TEST(LayerTransfer, OposCoderFace) {
    SimPrinter p(Kind::Opos);
    ASSERT_GE(p.device, 0);
    // Thirty-two inked print lines: a whole number of the coder's groups.
    const auto ink = [](int32_t x, int32_t y) {
        return x >= 8 && x < 40 && y >= 4 && y < 30 && (x * y) % 5 != 0;
    };
    CImageDriver image(Mask(64, 48, 0));
    SendFace(p, image, Layers{{}, ink});
    EXPECT_EQ(p.shown("opos-checksum"), "ok");
    // first dot, end line, dots, lines: W - end line + lines = 64 - 56 + 32.
    EXPECT_EQ(p.shown("opos-bitmap"), "0 40 32 32");
    const QImage face = Face(p, "opos-last-png");
    int wrong = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) wrong += IsBlack(face, x, y) != ink(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST(LayerTransfer, OposLayerEndsAtLine380) {
    SimPrinter p(Kind::Opos);
    // Offset 352 puts the layer's end at 392: it is cut to 20 lines.
    CImageDriver image(Mask(64, 48, 0, 0, 352));
    SendFace(p, image, Layers{{}, [](int32_t x, int32_t) { return x >= 8 && x < 40; }});
    EXPECT_EQ(p.shown("opos-bitmap"), "0 380 48 20");
    EXPECT_EQ(p.shown("opos-checksum"), "ok");
}

TEST(LayerTransfer, InkoraMaxFaceThroughTheDeviceLibrary) {
    SimPrinter p(Kind::Usb);
    ASSERT_GE(p.device, 0);
    p.sim.command("card-in");
    const auto ink = [](int32_t x, int32_t y) { return (x / 4 + y / 4) % 2 == 0 && x < 90; };
    CImageDriver image(Mask(96, 40, kMaskAlongWidth, 16, 0));
    SendFace(p, image, Layers{{}, ink});
    const QImage face = Face(p, "last-png");
    // The coder's frame: row y, dot x at (y, 640 - X - x).
    int wrong = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 96; ++x) wrong += IsBlack(face, y, 640 - 16 - x) != ink(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST(LayerTransfer, WrongLayersAndFrozenDevices) {
    SimPrinter p(Kind::Lpt);
    CImageDriver image(Mask(16, 16, kMaskAlongWidth));
    image.SetColor(kLayerVarnish);
    EXPECT_EQ(p.driver().SendColorLayer(image), VX_E_LAYER);
    image.SetColor(kLayerCyan);
    EXPECT_EQ(p.driver().SendMonochromeLayerLPT(image), VX_E_LAYER);
    EXPECT_EQ(p.driver().SendMonochromeLayerOPOS(image), VX_E_LAYER);
    p.sim.reset();
    ASSERT_EQ(VX_Freeze(p.device, 1), 0);
    EXPECT_EQ(VX_IsFrozen(p.device), 1);
    EXPECT_EQ(p.driver().SendColorLayer(image), 0);
    EXPECT_EQ(p.shown("lpt-colour-transfers"), "0");
}

// The station's card mask, filled the same way for ticket-render and for
// the library: texts, and a photo that the mask turns into one bit.
constexpr int32_t kCardMask = 9;
const std::pair<int32_t, const char*> kCardTexts[] = {
    {10030, "Saisonkarte"}, {10031, "Erwachsene"}, {10032, "2024/25"}, {10033, "REF-000123"}};

std::string CardPhoto(const testsupport::TempDir& dir) {
    QImage photo(260, 260, QImage::Format_RGB32);
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 260; ++x) photo.setPixel(x, y, qRgb(x, 90 + y / 4, 160));
    const std::string path = (dir / "photo.bmp").string();
    EXPECT_TRUE(photo.save(QString::fromStdString(path), "BMP"));
    return path;
}

// Layer `layer` of the card in colour as ticket-render writes it.
std::vector<uint8_t> TicketRenderLayer(const testsupport::TempDir& dir, int32_t layer,
                                       const std::string& photo) {
    const std::string raw = (dir / ("layer" + std::to_string(layer))).string();
    std::vector<std::string> args{testsupport::binPath("GC000020.TED").string(), "--colour"};
    args.insert(args.end(), {"--mask", std::to_string(kCardMask), "--photo", "0=" + photo});
    args.insert(args.end(), {"--layer", std::to_string(layer), "--raw", raw});
    for (const auto& [number, text] : kCardTexts)
        args.insert(args.end(), {"--set", std::to_string(number) + "=S:" + text});
    const auto run = testsupport::runProgram(testsupport::binPath("ticket-render").string(), args);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(raw, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LayerTransfer, RenderedTicketPrintsAsTicketRenderDrawsIt) {
    testsupport::TempDir dir;
    const std::string photo = CardPhoto(dir);
    std::vector<uint8_t> rendered[4];
    for (int32_t layer = kLayerYellow; layer <= kLayerBlack; ++layer)
        rendered[layer - 1] = TicketRenderLayer(dir, layer, photo);

    CTickObject ticket(testsupport::binPath("GC000020.TED").string().c_str());
    ASSERT_EQ(ticket.SelectMask(kCardMask), 0);
    for (const auto& [number, text] : kCardTexts) ASSERT_EQ(ticket.SetData(number, text), 0);
    ASSERT_EQ(ticket.LoadAcquired(photo.c_str(), 0), 0);
    CImageDriver& image = *ticket.GetImageDriver();
    image.SetMonoMode(0);
    for (const auto& bytes : rendered) ASSERT_EQ(bytes.size(), image.GetImageSize());
    ASSERT_TRUE(std::any_of(rendered[3].begin(), rendered[3].end(), [](uint8_t b) { return b; }));

    // Dot (x, y) of ticket-render's bytes, in the rendering object's layout.
    const auto inkOf = [&image](const std::vector<uint8_t>& bytes) -> Ink {
        return [&image, &bytes](int32_t x, int32_t y) {
            return int{bytes[static_cast<std::size_t>(image.DotOffset(x, y))]};
        };
    };
    const Layers expected{{inkOf(rendered[0]), inkOf(rendered[1]), inkOf(rendered[2])},
                          inkOf(rendered[3])};

    SimPrinter p(Kind::Lpt);
    ASSERT_GE(p.device, 0);
    for (int32_t layer = kLayerYellow; layer <= kLayerCyan; ++layer) {
        ASSERT_EQ(ticket.RenderLayer(layer), 0);
        ASSERT_EQ(p.driver().SendLayer(image, 0, 0, 0, 0, ""), 0) << layer;
    }
    ASSERT_EQ(ticket.RenderLayer(kLayerBlack), 0);
    ASSERT_EQ(p.driver().PrintLayer(image, 0, 0, 0, 0, ""), 0);
    // The rendered image may reach past the card's edge (its height is rounded
    // up to whole print groups): the printer keeps what lands on the card, and
    // every dot that does must show what ticket-render drew.
    const QImage face = Face(p, "lpt-last-png");
    const VxSize size = image.GetTicketSize();
    int compared = 0, inked = 0, wrong = 0;
    for (int32_t y = 0; y < size.cy; ++y)
        for (int32_t x = 0; x < size.cx; ++x) {
            const QPoint at = LptPixel(image, x, y);
            if (!face.valid(at)) continue;
            const QRgb want = Expected(expected, x, y);
            ++compared;
            inked += want != qRgb(255, 255, 255);
            wrong += face.pixel(at) != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, size.cx * size.cy / 2);
    EXPECT_GT(inked, 10000);  // the texts and the rule at least
    EXPECT_EQ(p.shown("lpt-broken-transfers"), "0");
}

}  // namespace
