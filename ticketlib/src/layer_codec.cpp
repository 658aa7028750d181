// Run-length codes of the printer layers (see layer_codec.h). A card face
// is a few hundred kilobytes and goes through here once per layer, so the
// scans look at eight bytes at a time where they can.
#include "layer_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vendrix::codec {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The top bit of each zero byte of v; exact up to the first zero byte
// (a borrow may mark bytes above it).
uint64_t ZeroBytes(uint64_t v) {
    return (v - kOnes) & ~v & kHighBits;
}

bool HasZeroByte(uint64_t v) {
    return ZeroBytes(v) != 0;
}

// Index of the first byte (in memory order) of v that is not zero; 8 when
// all are.
std::size_t FirstNonZero(uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        return v ? static_cast<std::size_t>(std::countr_zero(v)) / 8 : 8;
    } else {
        return v ? static_cast<std::size_t>(std::countl_zero(v)) / 8 : 8;
    }
}

bool NeedsRawEscape(uint8_t b) {
    return b == kEsc || b == kCr || b == kRawEscape;
}

bool NeedsOposEscape(uint8_t b) {
    return b == 0x02 || b == 0x03 || b == 0x04 || b == 0x1F || b == kOposEscape;
}

// True when none of eight bytes needs a raw-channel escape.
bool PlainForRawChannel(uint64_t v) {
    return !HasZeroByte(v ^ (kOnes * kEsc)) && !HasZeroByte(v ^ (kOnes * kCr)) &&
           !HasZeroByte(v ^ (kOnes * kRawEscape));
}

// How many of the eight bytes from `data` differ from the byte after each
// (needs nine readable bytes).
std::size_t UnequalNeighbours(const uint8_t* data) {
    return FirstNonZero(ZeroBytes(Load64(data) ^ Load64(data + 1)));
}

std::size_t EncodeRun(uint8_t value, int32_t count, Escaping escaping, uint8_t* out) {
    out[0] = static_cast<uint8_t>(kRunFlag | count);
    return 1 + ByteOut(value, escaping, out + 1);
}

std::size_t EncodeLiteral(const uint8_t* data, int32_t count, Escaping escaping, uint8_t* out) {
    if (escaping == Escaping::Opos) {
        out[0] = static_cast<uint8_t>(count);
        std::memcpy(out + 1, data, static_cast<std::size_t>(count));
        return 1 + static_cast<std::size_t>(count);
    }
    std::size_t w = ByteOut(static_cast<uint8_t>(count), escaping, out);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t v = Load64(data + i);
        if (!PlainForRawChannel(v)) break;
        std::memcpy(out + w, &v, sizeof v);
        w += 8;
    }
    for (; i < count; ++i) w += ByteOut(data[i], escaping, out + w);
    return w;
}

}  // namespace

int32_t CountSameBytes(const uint8_t* data, std::size_t size) {
    const std::size_t n = std::min<std::size_t>(size, kMaxCount);
    if (n == 0) return 0;
    const uint8_t v = data[0];
    const uint64_t pattern = kOnes * v;
    std::size_t i = 1;
    while (i + 8 <= n) {
        const std::size_t same = FirstNonZero(Load64(data + i) ^ pattern);
        i += same;
        if (same < 8) return static_cast<int32_t>(i);
    }
    while (i < n && data[i] == v) ++i;
    return static_cast<int32_t>(i);
}

int32_t CountDifferentBytes(const uint8_t* data, std::size_t size) {
    const std::size_t n = std::min<std::size_t>(size, kMaxCount);
    if (n == 0) return 0;
    // The first byte always counts; each further one while it differs from
    // the byte before it.
    std::size_t i = 1;
    while (i + 8 <= n) {
        const std::size_t unequal = UnequalNeighbours(data + i - 1);
        i += unequal;
        if (unequal < 8) return static_cast<int32_t>(i);
    }
    while (i < n && data[i] != data[i - 1]) ++i;
    return static_cast<int32_t>(i);
}

std::size_t ByteOut(uint8_t value, Escaping escaping, uint8_t* out) {
    const bool escape =
        escaping == Escaping::RawChannel ? NeedsRawEscape(value) : NeedsOposEscape(value);
    if (!escape) {
        out[0] = value;
        return 1;
    }
    out[0] = escaping == Escaping::RawChannel ? kRawEscape : kOposEscape;
    out[1] = value;
    return 2;
}

Encoded CompressColor(const uint8_t* data, std::size_t size, uint8_t* out, std::size_t limit) {
    std::size_t in = 0, w = 0;
    while (in < size && w < limit) {
        // Single dots, up to eight at once: below 0x80 and unlike the next.
        if (in + 9 <= size && w + 8 <= limit) {
            const uint64_t v = Load64(data + in);
            const std::size_t singles = std::min(UnequalNeighbours(data + in), FirstNonZero(v & kHighBits));
            if (singles > 0) {
                std::memcpy(out + w, &v, sizeof v);  // the bytes past `singles` are written over
                in += singles;
                w += singles;
                continue;
            }
        }
        const uint8_t value = data[in];
        const int32_t run = CountSameBytes(data + in, size - in);
        if (run >= 2 || value >= kRunFlag) {
            if (w + 2 > limit) break;
            out[w++] = static_cast<uint8_t>(kRunFlag | run);
            out[w++] = value;
            in += static_cast<std::size_t>(run);
        } else {
            out[w++] = value;
            ++in;
        }
    }
    return {in, w};
}

Encoded CompressShape(const uint8_t* data, std::size_t size, Escaping escaping, uint8_t* out) {
    std::size_t in = 0, w = 0;
    while (in < size && w < kShapePiece) {
        const int32_t run = CountSameBytes(data + in, size - in);
        if (run >= 2) {
            w += EncodeRun(data[in], run, escaping, out + w);
            in += static_cast<std::size_t>(run);
        } else {
            const int32_t n = CountDifferentBytes(data + in, size - in);
            w += EncodeLiteral(data + in, n, escaping, out + w);
            in += static_cast<std::size_t>(n);
        }
    }
    return {in, w};
}

Encoded EscapeShape(const uint8_t* data, std::size_t size, uint8_t* out) {
    std::size_t in = 0, w = 0;
    while (in < size && w + 2 <= kEscapedPiece) w += ByteOut(data[in++], Escaping::RawChannel, out + w);
    return {in, w};
}

}  // namespace vendrix::codec
