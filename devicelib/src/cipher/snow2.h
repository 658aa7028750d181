// SNOW 2.0 keystream generator (Ekdahl and Johansson, "A new version of the
// stream cipher SNOW", 2002), written from its published description.
//
//   LFSR   s0..s15, 32-bit words over GF(2^32):
//          s16 = alpha * s0  ^  s2  ^  alpha^-1 * s11
//   FSM    F   = (s15 + R1) ^ R2          (+ is addition modulo 2^32)
//          R1' = s5 + R2,  R2' = S(R1)    (S: AES S-box per byte, then the
//                                          AES MixColumn on the word)
//   out    z   = F ^ s0
//
// Key loading takes a 128- or 256-bit key and a 128-bit IV, then clocks 32
// times with F fed into the LFSR. Words are given most significant byte
// first, as in the published test vectors.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorlink32::cipher {

class Snow2 {
  public:
    // key: 4 or 8 words (k[0] is the first, most significant word of the
    // key); iv: IV0..IV3 as the published description numbers them.
    Snow2(const uint32_t* key, size_t keyWords, const uint32_t iv[4]);
    uint32_t next();

  private:
    uint32_t clock(bool init);
    uint32_t s_[16];
    uint32_t r1_ = 0, r2_ = 0;
};

}  // namespace zorlink32::cipher
