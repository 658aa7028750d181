// The person-data fields of the issue page: their definitions (TMasken), the
// input rules and the check of the required ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirandol::issue {

enum class FieldKind : uint8_t {
    Text = 0,
    EditableList = 1,
    List = 2,  // drop-down list; its value is the selected position
    ListBox = 3,
    RadioGroup = 4,
};

// One field definition. Positions are pixels inside the card-type group;
// the label sits 14 pixels above the control.
struct TMasken {
    uint16_t page = 1;  // the issue page shows page 1
    uint16_t sequence = 0;
    std::string label;
    FieldKind kind = FieldKind::Text;
    uint16_t width = 0, height = 0, top = 0, left = 0;
    bool required = false;  // the issue refuses an empty value (kinds 0 and 1)
    std::string variable;   // the name the workflow reads the value by
    char type = 'C';        // 'C' free text, 'N' digits only, 'D' date
    uint8_t length = 0;     // most characters
    std::vector<std::string> items;
};

inline constexpr int kLabelAbove = 14;

// Titel, Familienname, Vorname, Geschlecht.
std::vector<TMasken> BuiltinPersonFields();

// The typed apostrophe becomes this acute accent (UTF-8).
inline constexpr std::string_view kAcuteAccent = "\xC2\xB4";
inline constexpr char32_t kBackspace = 8;

// What a typed key puts into a text field: 'N' fields take only digits and
// backspace (none: the key is dropped); other fields turn the apostrophe
// into the acute accent.
std::optional<char32_t> FilterTypedKey(const TMasken& field, char32_t key);
// A whole text typed into the field key by key, kept to its length.
std::string TypeIntoField(const TMasken& field, std::string_view utf8);

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view text);

// The first required field of page 1 whose trimmed value is empty, with the
// box text that names it; none when every required field is filled.
struct MissingField {
    std::size_t index = 0;
    std::string message;  // Das Feld "Familienname" benötigt eine Eingabe!
};
std::optional<MissingField> FirstMissingField(
    const std::vector<TMasken>& fields, const std::function<std::string(std::size_t)>& value);

}  // namespace mirandol::issue
