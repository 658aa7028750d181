// Byte strings and their hexadecimal text form, used by the wire codecs, the
// wire log and the control interface.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devsim {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Upper-case hex digits, no separators ("1F3031").
std::string toHex(ByteView bytes);
// Accepts upper or lower case, optional blanks between byte pairs; nullopt on
// an odd digit count or a character that is no hex digit.
std::optional<Bytes> fromHex(std::string_view text);

// Value of one hex digit, -1 when the character is none.
int hexDigitValue(std::uint8_t c);

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace devsim
