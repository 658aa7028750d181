// windows-1252, the code page of the guest-card server's wire and of the
// texts in ticket mask files, against UTF-8. Bytes 0x00-0x7F and 0xA0-0xFF
// are the code points of the same value; 0x80-0x9F come from a table. The
// five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the C1 controls of the same value, so decoding never loses a
// byte and encoding gives it back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The code point of a windows-1252 byte.
char32_t Windows1252CodePoint(unsigned char byte);
// The windows-1252 byte of a code point; none when the code page lacks it.
std::optional<unsigned char> Windows1252Byte(char32_t codePoint);

// Decodes the UTF-8 sequence at `i` into `codePoint` and moves `i` past it.
// An invalid sequence (overlong, surrogate, truncated) gives false and moves
// `i` past its first byte only.
bool NextUtf8CodePoint(std::string_view text, std::size_t& i, char32_t& codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);

// windows-1252 bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 text as windows-1252 bytes; none when the text is not UTF-8 or holds
// a character the code page lacks.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);
// The same, with "?" for each character the code page lacks and for each
// byte of a broken sequence.
std::string Utf8ToWindows1252Lossy(std::string_view text);

// Whether `text` is well-formed UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(std::string_view text);

}  // namespace common
