// Compression of printer layers, as the card printers take them.
//
// Colour layers (one byte per dot, ink 0..31):
//
//   0x80|n  v        n = 2..127 dots of value v (a run)
//   v                one dot, v < 0x80
//
//   A dot of 0x80 or more cannot stand alone (it would read as a run); it
//   goes as a run of one, 0x81 v, so that the stream never loses its step.
//
// Black layers (packed, eight dots a byte):
//
//   0x80|n  v        n = 2..127 equal bytes (a run)
//   n  b1 .. bn      n = 1..127 bytes taken as they are (a literal group):
//                    the first byte, then each one that differs from the
//                    byte before it (so 01 02 02 goes as 02 01 02, 01 02)
//
//   Raw channel: every count or data byte equal to ESC (0x1B), CR (0x0D)
//   or '[' (0x5B) is preceded by '[', so an unescaped CR ends the data.
//   OPOS: only the byte of a run is escaped, by a preceding 0xA0, when it
//   is 0x02, 0x03, 0x04, 0x1F or 0xA0 (the link's own control bytes).
//
// The encoders fill a caller's buffer up to a limit and report how much
// input they took, so that the sender can write piece by piece and report
// progress between pieces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vendrix::codec {

inline constexpr int32_t kMaxCount = 127;
inline constexpr uint8_t kRunFlag = 0x80;
inline constexpr uint8_t kRawEscape = '[';
inline constexpr uint8_t kOposEscape = 0xA0;

// Colour data goes out in writes of at most this many bytes.
inline constexpr std::size_t kColorPiece = 7998;
// Black data: a write ends once this many bytes are encoded ...
inline constexpr std::size_t kShapePiece = 150;
// ... so its buffer needs room for one more record, every byte escaped.
inline constexpr std::size_t kShapeBuffer = kShapePiece + 2 + 2 * kMaxCount;
// Escaped command data without compression.
inline constexpr std::size_t kEscapedPiece = 298;

enum class Escaping { RawChannel, Opos };

struct Encoded {
    std::size_t consumed = 0;  // input bytes taken
    std::size_t written = 0;   // output bytes
};

// Equal bytes at the start of `data` (1..127; 0 for no data).
int32_t CountSameBytes(const uint8_t* data, std::size_t size);
// Bytes at the start of `data` that belong to one literal group: the first,
// then each that differs from the one before it (1..127; 0 for no data).
int32_t CountDifferentBytes(const uint8_t* data, std::size_t size);

// Writes `value` with its escape, if it needs one; returns 1 or 2.
std::size_t ByteOut(uint8_t value, Escaping escaping, uint8_t* out);

// Colour run-length code into `out` (`limit` bytes, at least 2): as much
// as fits.
Encoded CompressColor(const uint8_t* data, std::size_t size, uint8_t* out, std::size_t limit);

// Black code into `out` (kShapeBuffer bytes): records until kShapePiece
// output bytes are reached or the input ends.
Encoded CompressShape(const uint8_t* data, std::size_t size, Escaping escaping, uint8_t* out);

// Raw-channel escaping without compression into `out` (kEscapedPiece
// bytes): as many input bytes as fit.
Encoded EscapeShape(const uint8_t* data, std::size_t size, uint8_t* out);

}  // namespace vendrix::codec
