// Placeholders in the texts of ticket masks.
//
//   ~A/N#F|P~    A ignored, N the variable number (decimal), F the format,
//                P ignored. F[0] aligns the result within its own length
//                ('1' left, '2' right, '3' centred), F[1] == 'S' inserts the
//                thousands separator, F+2 is a printf format (types I, F, S)
//                or a strftime format (type D).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vendrix/variables.h"

namespace vendrix {

constexpr std::size_t kMaxPlaceholderBody = 99;
constexpr std::size_t kMaxPlaceholderResult = 255;
constexpr std::size_t kMaxLine = 3998;

// The parts of a placeholder body; nullopt when it lacks '/', '#' or '|'.
struct Placeholder {
    int32_t number;
    std::string_view format;
};
std::optional<Placeholder> ParsePlaceholder(std::string_view body);

// Formats one looked-up value. Empty for a missing variable or a format
// that does not fit the type; nullopt when the carrier value is not known.
std::optional<std::string> FormatValue(const BEL_ENTRY& value, std::string_view format);

// Inserts '.' every three digits left of the end of the integer part.
void InsertThousands(std::string& text);
// Moves blanks as alignment character `how` asks ('1', '2', '3').
void Align(std::string& text, char how);

using VariableLookup = std::function<BEL_ENTRY(int32_t)>;
// Expands every placeholder of `text` (still escaped). Returns false when a
// placeholder names a carrier value that is not known yet.
bool ExpandLine(std::string_view text, const VariableLookup& lookup, std::string& out);

}  // namespace vendrix
