// Data-carrier mask table (TDF), parsed in place.
//
// All numbers are 16-bit signed, least significant byte first.
//
//   table header (88 bytes)
//   +0  format tag          +2  1          +4  100       (not examined)
//   +6  number of masks
//   +8  position of the mask-number field in the image, in bits
//   +10 width of the mask-number field, in bits (0..16)
//   +12 .. +87 nineteen further position/width pairs (not examined)
//   +88 first mask record; records follow one another without gaps
//
//   mask record (22 + 6n bytes)
//   +0  name, 16 bytes, zero-padded (may fill all 16)
//   +16 mask number         +18 number of variables n    +20 reserved
//   +22 n variable entries: number, dimension (bits), type
//
// The parser never reads past the size it is given: every count and
// offset is checked before it is used. The table does not own its bytes;
// whoever registered them keeps them alive (files loaded by the registry
// live for the process).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorlink32.h"

namespace zorlink32::masks {

constexpr size_t kTableHeaderSize = 88;
constexpr size_t kMaskHeaderSize = 22;
constexpr size_t kVarEntrySize = 6;
constexpr size_t kMaskNameSize = 16;

inline int16_t readLe16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

struct TdfVar {
    int16_t number;
    int16_t dimension;
    int16_t type;
};

// One mask record inside a table.
class TdfMask {
  public:
    explicit TdfMask(const uint8_t* record) : rec_(record) {}
    const uint8_t* record() const { return rec_; }
    // The name as stored, up to 16 characters (not necessarily terminated).
    std::string name() const;
    int number() const { return readLe16(rec_ + 16); }
    int varCount() const { return readLe16(rec_ + 18); }
    TdfVar var(int index) const {
        const uint8_t* e = rec_ + kMaskHeaderSize + size_t(index) * kVarEntrySize;
        return {readLe16(e), readLe16(e + 2), readLe16(e + 4)};
    }

  private:
    const uint8_t* rec_;
};

class TdfTable {
  public:
    // Parses a table from `size` bytes at `data`. Returns false, leaving
    // `error` set, when a count is negative, a record runs past the end or
    // the mask-number field width is outside 0..16. Trailing bytes after
    // the last record are allowed (`parsedSize()` tells where it ended).
    bool parse(const uint8_t* data, size_t size, std::string* error = nullptr);

    const uint8_t* data() const { return data_; }
    size_t parsedSize() const { return parsedSize_; }
    int fieldPosition() const { return fieldPos_; }
    int fieldWidth() const { return fieldWidth_; }
    int maskCount() const { return int(offsets_.size()); }
    TdfMask mask(int index) const { return TdfMask(data_ + offsets_[size_t(index)]); }
    // Index of the first mask with this number, or -1.
    int findMask(int number) const;

  private:
    const uint8_t* data_ = nullptr;
    size_t parsedSize_ = 0;
    int fieldPos_ = 0;
    int fieldWidth_ = 0;
    std::vector<uint32_t> offsets_;
};

}  // namespace zorlink32::masks
