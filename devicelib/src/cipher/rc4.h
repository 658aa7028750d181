// RC4 keystream (the published description: key scheduling over a
// 256-byte permutation, then the output generator). No bytes are dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorlink32::cipher {

class Rc4 {
  public:
    Rc4(const uint8_t* key, size_t length);
    uint8_t next();

  private:
    uint8_t s_[256];
    uint8_t i_ = 0, j_ = 0;
};

}  // namespace zorlink32::cipher
