/*
 * RC4: the constructor runs key scheduling, repeating the key cyclically, and each next() advances
 * i and j with byte wraparound and returns one keystream byte.
 */
#include "cipher/rc4.h"

#include <utility>

namespace zorlink32::cipher {

Rc4::Rc4(const uint8_t* key, size_t length) {
    for (int i = 0; i < 256; ++i) s_[i] = uint8_t(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + s_[i] + key[size_t(i) % length]);
        std::swap(s_[i], s_[j]);
    }
}

uint8_t Rc4::next() {
    i_ = uint8_t(i_ + 1);
    j_ = uint8_t(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    return s_[uint8_t(s_[i_] + s_[j_])];
}

}  // namespace zorlink32::cipher
