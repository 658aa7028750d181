// Builds small mask tables in memory for the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// In order: variable number, width in bits, type.
struct TestVar {
    int number, dimension, type;
};
struct TestMask {
    std::string name;
    int number;
    std::vector<TestVar> vars;
};

inline void putLe16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}

// Writes little-endian 16-bit words. Four header words (the last is the mask count) come first,
// then 20 copies of the field position and width. Each mask then gets a 16-byte name, its number,
// its variable count and a zero word, plus three words per variable. The header is 88 bytes; each
// mask takes 22 bytes plus 6 per variable.
inline std::vector<uint8_t> buildTdf(const std::vector<TestMask>& masks, int fieldPos = 0,
                                     int fieldWidth = 6) {
    std::vector<uint8_t> out;
    putLe16(out, 0x4654);
    putLe16(out, 1);
    putLe16(out, 100);
    putLe16(out, int(masks.size()));
    for (int i = 0; i < 20; ++i) {
        putLe16(out, fieldPos);
        putLe16(out, fieldWidth);
    }
    for (const auto& m : masks) {
        char name[16] = {};
        // Names are zero-padded, and a name of 16 bytes or more is cut to 16 with no terminator.
        memcpy(name, m.name.data(), m.name.size() < 16 ? m.name.size() : 16);
        out.insert(out.end(), name, name + 16);
        putLe16(out, m.number);
        putLe16(out, int(m.vars.size()));
        putLe16(out, 0);
        for (const auto& v : m.vars) {
            putLe16(out, v.number);
            putLe16(out, v.dimension);
            putLe16(out, v.type);
        }
    }
    return out;
}
