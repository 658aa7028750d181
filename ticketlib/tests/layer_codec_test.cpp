// The layer codes against byte sequences worked out by hand from the
// printers' formats (see layer_codec.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;
using vendrix::codec::Escaping;

Bytes Repeat(uint8_t value, std::size_t count) {
    return Bytes(count, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every case must fit in a single piece: all the input is consumed, and the output is cut to its
// written length.
Bytes Colour(const Bytes& in) {
    Bytes out(vendrix::codec::kColorPiece);
    const auto e = vendrix::codec::CompressColor(in.data(), in.size(), out.data(), out.size());
    EXPECT_EQ(e.consumed, in.size());
    out.resize(e.written);
    return out;
}

Bytes Shape(const Bytes& in, Escaping escaping) {
    Bytes out(vendrix::codec::kShapeBuffer);
    const auto e = vendrix::codec::CompressShape(in.data(), in.size(), escaping, out.data());
    EXPECT_EQ(e.consumed, in.size());
    out.resize(e.written);
    return out;
}

struct ColourCase {
    const char* name;
    Bytes in, out;
};

// A run is written as 0x80 plus its count, followed by the dot, with at most 127 per run: 300
// becomes 127 + 127 + 46, written as 0xFF, 0xFF and 0xAE.
TEST(ColourCode, RunsAndSingleDots) {
    const ColourCase cases[] = {
        {"300 equal dots: runs of 127, 127, 46", Repeat(5, 300),
         {0xFF, 5, 0xFF, 5, 0xAE, 5}},
        {"singles and a pair", {1, 2, 2, 3}, {1, 0x82, 2, 3}},
        {"ink 13 and 27 go as they are", {13, 27, 13}, {13, 27, 13}},
        {"a dot of 0x80 or more goes as a run of one", {0x90, 1}, {0x81, 0x90, 1}},
        {"eight singles then a run", {0, 1, 2, 3, 4, 5, 6, 7, 9, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 0x82, 9}},
    };
    // A single dot below 0x80 goes as itself; a dot of 0x80 or more would look like a run header,
    // so it is written as 0x81 followed by the dot.
    for (const ColourCase& c : cases) EXPECT_EQ(Colour(c.in), c.out) << c.name;
}

TEST(ColourCode, AWriteStopsAtItsLimit) {
    Bytes in(20000);
    // Dots alternating 0 and 1 never repeat, so each one costs exactly one output byte.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i % 2);
    Bytes out(vendrix::codec::kColorPiece);
    const auto e = vendrix::codec::CompressColor(in.data(), in.size(), out.data(), out.size());
    // The write stops when its piece is full, with the same number of bytes read and written.
    EXPECT_EQ(e.written, vendrix::codec::kColorPiece);
    EXPECT_EQ(e.consumed, vendrix::codec::kColorPiece);
}

struct ShapeCase {
    const char* name;
    Escaping escaping;
    Bytes in, out;
};

// On the raw channel, 0x1B, 0x0D and 0x5B are each preceded by '['; runs use 0x80 plus the count
// and literal groups use a plain count byte.
TEST(BlackCode, RawChannelEscapesAndOposRuns) {
    const Escaping raw = Escaping::RawChannel, opos = Escaping::Opos;
    // For example, {1, 2, 2} gives a literal group of two, 0x02 1 2, and then a group of one, 0x01
    // 2; 200 zeros give 127 + 73, written as 0xFF and 0xC9.
    const ShapeCase cases[] = {
        {"ESC ESC", raw, {0x1B, 0x1B}, {0x82, '[', 0x1B}},
        {"a lone '['", raw, {0x5B}, {0x01, '[', 0x5B}},
        {"a run of CR", raw, {0x0D, 0x0D, 0x0D}, {0x83, '[', 0x0D}},
        {"a literal group of 13 has its count escaped", raw,
         {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C},
         {'[', 13, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C}},
        {"a literal group ends at a byte equal to the one before it", raw, {0x01, 0x02, 0x02},
         {0x02, 0x01, 0x02, 0x01, 0x02}},
        {"then a run takes the rest", raw, {0x01, 0x02, 0x02, 0x02}, {0x02, 0x01, 0x02, 0x82, 0x02}},
        {"200 equal bytes: runs of 127 and 73", raw, Repeat(0, 200), {0xFF, 0x00, 0xC9, 0x00}},
        {"OPOS run of 0x03", opos, Repeat(0x03, 5), {0x85, 0xA0, 0x03}},
        {"OPOS run of 0xA0", opos, {0xA0, 0xA0}, {0x82, 0xA0, 0xA0}},
        {"OPOS literal bytes are not escaped", opos, {0x03, 0x04, 0x1B}, {0x03, 0x03, 0x04, 0x1B}},
        {"OPOS run of ESC is not escaped", opos, {0x1B, 0x1B}, {0x82, 0x1B}},
    };
    // In OPOS mode only a run's value of 0x03 or 0xA0 gets an 0xA0 before it; literal bytes and
    // ESC go as they are.
    for (const ShapeCase& c : cases) EXPECT_EQ(Shape(c.in, c.escaping), c.out) << c.name;
}

TEST(BlackCode, AWriteEndsOnceItsPieceIsFull) {
    // Literal groups of escaped bytes: 255 output bytes for 127 input bytes,
    // the longest record there is.
    Bytes worst(400);
    // Every input byte needs escaping, so 127 bytes cost one count byte plus 254, which is 255 in
    // all.
    for (std::size_t i = 0; i < worst.size(); ++i) worst[i] = i % 2 ? 0x1B : 0x0D;
    Bytes out(vendrix::codec::kShapeBuffer);
    const auto e =
        vendrix::codec::CompressShape(worst.data(), worst.size(), Escaping::RawChannel, out.data());
    EXPECT_EQ(e.consumed, 127u);
    EXPECT_EQ(e.written, 255u);
    EXPECT_LE(e.written, vendrix::codec::kShapeBuffer);
    // Short records: the write ends at the first record past the piece.
    const Bytes pairs = Concat({Repeat(1, 2), Repeat(2, 2), Repeat(1, 2), Repeat(2, 2)});
    Bytes many;
    for (int i = 0; i < 100; ++i) many.insert(many.end(), pairs.begin(), pairs.end());
    const auto f =
        vendrix::codec::CompressShape(many.data(), many.size(), Escaping::RawChannel, out.data());
    EXPECT_EQ(f.written, vendrix::codec::kShapePiece);
    EXPECT_EQ(f.consumed, vendrix::codec::kShapePiece);
}

TEST(BlackCode, EscapingWithoutCompression) {
    const Bytes in{'A', 0x1B, 'B', '[', 0x0D};
    Bytes out(vendrix::codec::kEscapedPiece);
    const auto e = vendrix::codec::EscapeShape(in.data(), in.size(), out.data());
    out.resize(e.written);
    // EscapeShape only puts '[' before each special byte and adds no counts: 5 input bytes become
    // 8 output bytes.
    EXPECT_EQ(out, (Bytes{'A', '[', 0x1B, 'B', '[', '[', '[', 0x0D}));
}

}  // namespace
