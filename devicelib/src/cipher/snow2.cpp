#include "cipher/snow2.h"

#include <array>

namespace zorlink32::cipher {

namespace {

// Multiplication in GF(2^8) modulo the given polynomial.
uint8_t gfMul(uint8_t a, uint8_t b, unsigned poly) {
    unsigned r = 0, x = a;
    for (; b; b >>= 1) {
        if (b & 1) r ^= x;
        x <<= 1;
        if (x & 0x100) x ^= poly;
    }
    return uint8_t(r);
}

constexpr unsigned kBetaPoly = 0x1A9;  // x^8 + x^7 + x^5 + x^3 + 1
constexpr unsigned kAesPoly = 0x11B;   // x^8 + x^4 + x^3 + x + 1

uint8_t betaPow(int n) {
    uint8_t r = 1;
    for (int i = 0; i < n; ++i) r = gfMul(r, 2, kBetaPoly);
    return r;
}

struct Tables {
    std::array<uint32_t, 256> mulAlpha, divAlpha, sbox0, sbox1, sbox2, sbox3;
    Tables() {
        // alpha is a root of x^4 + b^23 x^3 + b^245 x^2 + b^48 x + b^239.
        const uint8_t m[4] = {betaPow(23), betaPow(245), betaPow(48), betaPow(239)};
        const uint8_t d[4] = {betaPow(16), betaPow(39), betaPow(6), betaPow(64)};
        std::array<uint8_t, 256> aes{};
        for (int c = 0; c < 256; ++c) {
            // AES S-box: multiplicative inverse, then the affine map.
            uint8_t inv = 0;
            for (int y = 1; c && y < 256; ++y)
                if (gfMul(uint8_t(c), uint8_t(y), kAesPoly) == 1) inv = uint8_t(y);
            uint8_t s = inv;
            for (int k = 1; k <= 4; ++k) s ^= uint8_t((inv << k) | (inv >> (8 - k)));
            aes[size_t(c)] = uint8_t(s ^ 0x63);
        }
        for (unsigned c = 0; c < 256; ++c) {
            const uint8_t b = uint8_t(c);
            mulAlpha[c] = uint32_t(gfMul(b, m[0], kBetaPoly)) << 24 |
                          uint32_t(gfMul(b, m[1], kBetaPoly)) << 16 |
                          uint32_t(gfMul(b, m[2], kBetaPoly)) << 8 | gfMul(b, m[3], kBetaPoly);
            divAlpha[c] = uint32_t(gfMul(b, d[0], kBetaPoly)) << 24 |
                          uint32_t(gfMul(b, d[1], kBetaPoly)) << 16 |
                          uint32_t(gfMul(b, d[2], kBetaPoly)) << 8 | gfMul(b, d[3], kBetaPoly);
            const uint32_t s = aes[c], s2 = gfMul(aes[c], 2, kAesPoly),
                           s3 = gfMul(aes[c], 3, kAesPoly);
            // Column (r0, r1, r2, r3) = M * (S[w0], S[w1], S[w2], S[w3]),
            // r0 being the least significant byte of the result.
            sbox0[c] = s3 << 24 | s << 16 | s << 8 | s2;
            sbox1[c] = s << 24 | s << 16 | s2 << 8 | s3;
            sbox2[c] = s << 24 | s2 << 16 | s3 << 8 | s;
            sbox3[c] = s2 << 24 | s3 << 16 | s << 8 | s;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

Snow2::Snow2(const uint32_t* key, size_t keyWords, const uint32_t iv[4]) {
    const uint32_t ones = 0xFFFFFFFFu;
    // k[keyWords - 1 - i] is key word i in the description's numbering.
    auto k = [&](size_t i) { return key[keyWords - 1 - i]; };
    if (keyWords == 4) {
        for (size_t i = 0; i < 4; ++i) {
            s_[i] = k(i) ^ ones;
            s_[4 + i] = k(i);
            s_[8 + i] = k(i) ^ ones;
            s_[12 + i] = k(i);
        }
    } else {
        for (size_t i = 0; i < 8; ++i) {
            s_[i] = k(i) ^ ones;
            s_[8 + i] = k(i);
        }
    }
    s_[15] ^= iv[0];
    s_[12] ^= iv[1];
    s_[10] ^= iv[2];
    s_[9] ^= iv[3];
    for (int i = 0; i < 32; ++i) clock(true);
    clock(false);  // the first clock of the running mode gives no output
}

uint32_t Snow2::clock(bool init) {
    const Tables& t = tables();
    const uint32_t f = (s_[15] + r1_) ^ r2_;
    const uint32_t out = f ^ s_[0];
    const uint32_t r = r1_;
    r1_ = s_[5] + r2_;
    r2_ =
        t.sbox0[r & 0xFF] ^ t.sbox1[(r >> 8) & 0xFF] ^ t.sbox2[(r >> 16) & 0xFF] ^ t.sbox3[r >> 24];
    uint32_t fb = ((s_[0] << 8) ^ t.mulAlpha[s_[0] >> 24]) ^ s_[2] ^
                  ((s_[11] >> 8) ^ t.divAlpha[s_[11] & 0xFF]);
    if (init) fb ^= f;
    for (int i = 0; i < 15; ++i) s_[i] = s_[i + 1];
    s_[15] = fb;
    return out;
}

uint32_t Snow2::next() {
    return clock(false);
}

}  // namespace zorlink32::cipher
