// Readable source of a data-carrier mask table and its TDF image.
//
// Source, one statement a line, "#" starts a comment:
//
//   header TAG WORD2 WORD4     the first three header words (defaults
//                              0x4454 1 100)
//   field POS WIDTH            the mask-number field; all twenty position/
//                              width pairs of the header get it
//   pair I POS WIDTH           overrides pair I (1..19) after `field`
//   mask NUMBER "NAME"         starts a mask; the name has at most 16
//                              bytes (Latin-1; \" \\ and \xHH escapes)
//   reserved VALUE             the reserved word of the current mask
//   var NUMBER BITS [TYPE]     a variable of the current mask (type 1
//                              when not given)
//
// Numbers are decimal or 0x-hexadecimal and must fit 16 signed bits
// (header words and pairs: 16 bits either way), and the format's limits:
// the mask-number field at position 0..2024 with width 0..16, a variable of
// 1..2048 bits and type 1..7 (types 3, 4 and 5 of 13, 11 and 24 bits), and
// all of a mask's bits within the 2048 bits of a track image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdfc {

struct Var {
    int number, bits, type;
};
struct Mask {
    std::string name;  // raw bytes, at most 16
    int number = 0;
    int reserved = 0;
    std::vector<Var> vars;
};
struct Table {
    int tag = 0x4454, word2 = 1, word4 = 100;
    int pairs[20][2] = {};
    std::vector<Mask> masks;
};

// Parses source text; on failure returns false with "line N: why" in error.
bool parseSource(const std::string& text, Table* out, std::string* error);
// Lays the table out as a TDF image (16-bit little-endian words).
std::vector<uint8_t> toImage(const Table& table);
// Reads a TDF image to its end, checking every count against the size;
// trailing bytes are an error too (a dump must describe the whole file).
bool fromImage(const std::vector<uint8_t>& image, Table* out, std::string* error);
// Writes source text that compiles back to the same image.
std::string toSource(const Table& table);

}  // namespace tdfc
