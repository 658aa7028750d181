// Any layer, encoded piece by piece as the printers get it, must decode to
// itself with the printers' own decoders (device-sim), and no piece may
// pass its limit. The first byte picks the code: colour, black on the raw
// channel, black in the OPOS form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layer_codec.h"
#include "layer_decoders.h"

namespace {

namespace codec = vendrix::codec;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<uint8_t> EncodeColour(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> out, piece(codec::kColorPiece);
    for (std::size_t at = 0; at < size;) {
        const auto e = codec::CompressColor(data + at, size - at, piece.data(), piece.size());
        Check(e.consumed > 0 && e.written <= codec::kColorPiece);
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(e.written));
        at += e.consumed;
    }
    return out;
}

std::vector<uint8_t> EncodeShape(const uint8_t* data, std::size_t size, codec::Escaping escaping) {
    std::vector<uint8_t> out, piece(codec::kShapeBuffer);
    for (std::size_t at = 0; at < size;) {
        const auto e = codec::CompressShape(data + at, size - at, escaping, piece.data());
        Check(e.consumed > 0 && e.written <= codec::kShapeBuffer);
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(e.written));
        at += e.consumed;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = input[0] % 3;
    const uint8_t* data = input + 1;
    const std::size_t n = size - 1;
    const std::vector<uint8_t> layer(data, data + n);

    if (mode == 0) {
        const std::vector<uint8_t> encoded = EncodeColour(data, n);
        devsim::ColorLayerDecoder decoder(n);
        Check(decoder.feed(encoded) == encoded.size());
        Check(decoder.complete() && !decoder.overran() && decoder.dots() == layer);
        return 0;
    }
    const bool raw = mode == 1;
    std::vector<uint8_t> encoded =
        EncodeShape(data, n, raw ? codec::Escaping::RawChannel : codec::Escaping::Opos);
    if (raw) encoded.push_back('\r');  // the end of the layer on the raw channel
    devsim::ShapeDecoder decoder(raw ? devsim::ShapeDecoder::Channel::Raw
                                     : devsim::ShapeDecoder::Channel::Opos);
    Check(decoder.feed(encoded) == encoded.size());
    Check(decoder.ended() == raw && decoder.intact() && decoder.bytes() == layer);
    return 0;
}
