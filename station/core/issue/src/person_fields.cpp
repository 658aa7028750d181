/*
 * Builds the four built-in person fields and lays them out left to right, filters keys typed into
 * a field, replays a whole text keystroke by keystroke with backspace and the length limit, and
 * finds the first empty required text field together with its refusal message.
 */
#include "issue/person_fields.h"

#include "common/windows1252.h"

namespace mirandol::issue {

namespace {

constexpr uint16_t kFieldTop = 72;
constexpr uint16_t kFieldGap = 8;

// Every field gets top 72 and height 0; left is set afterwards by BuiltinPersonFields.
TMasken field(uint16_t sequence, const char* label, FieldKind kind, uint16_t width, bool required,
              const char* variable, char type, uint8_t length, std::vector<std::string> items = {}) {
    TMasken m;
    m.sequence = sequence;
    m.label = label;
    m.kind = kind;
    m.width = width;
    m.top = kFieldTop;
    m.required = required;
    m.variable = variable;
    m.type = type;
    m.length = length;
    m.items = std::move(items);
    return m;
}

// Only space and bytes below 0x20 count as blank; UTF-8 bytes from 0x80 upward never do, so
// non-ASCII spaces are kept.
bool isBlank(char c) {
    return c == ' ' || (static_cast<unsigned char>(c) < 0x20);
}

}  // namespace

std::vector<TMasken> BuiltinPersonFields() {
    std::vector<TMasken> fields{
        field(1, "Titel", FieldKind::Text, 49, false, "TITEL", 'C', 20),
        field(2, "Familienname", FieldKind::Text, 153, true, "NACHNAME", 'C', 20),
        field(3, "Vorname", FieldKind::Text, 153, true, "VORNAME", 'C', 20),
        field(4, "Geschlecht", FieldKind::List, 81, false, "GESCHLECHT", 'N', 3,
              {"männlich", "weiblich"}),
    };
    // The lefts run 8, 65 (8+49+8), 226 (65+153+8) and 387 (226+153+8).
    uint16_t left = kFieldGap;
    for (TMasken& f : fields) {
        f.left = left;
        left = static_cast<uint16_t>(left + f.width + kFieldGap);
    }
    return fields;
}

std::optional<char32_t> FilterTypedKey(const TMasken& f, char32_t key) {
    if (f.type == 'N') {
        if ((key >= '0' && key <= '9') || key == kBackspace) return key;
        return std::nullopt;
    }
    // Every other key passes unchanged; only the apostrophe becomes U+00B4.
    return key == '\'' ? U'\u00B4' : key;
}

std::string TypeIntoField(const TMasken& f, std::string_view utf8) {
    std::string out;
    std::size_t count = 0;
    std::size_t i = 0;
    char32_t key = 0;
    while (i < utf8.size()) {
        if (!common::NextUtf8CodePoint(utf8, i, key)) continue;
        const auto kept = FilterTypedKey(f, key);
        if (!kept) continue;
        if (*kept == kBackspace) {
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            if (!out.empty()) {
                out.pop_back();
                --count;
            }
            continue;
        }
        // The length counts code points, not bytes, and 0 means no limit. Once the field is full
        // the rest of the text is dropped, later backspaces included, so length 3 with "abcd"
        // gives "abc".
        if (f.length && count >= f.length) break;
        common::AppendUtf8(out, *kept);
        ++count;
    }
    return out;
}

std::string Trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::optional<MissingField> FirstMissingField(
    const std::vector<TMasken>& fields, const std::function<std::string(std::size_t)>& value) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TMasken& f = fields[i];
        // Only required fields on page 1 of the Text and EditableList kinds are checked; required
        // lists, list boxes and radio groups are never reported.
        if (f.page != 1 || !f.required) continue;
        if (f.kind != FieldKind::Text && f.kind != FieldKind::EditableList) continue;
        if (Trim(value(i)).empty())
            return MissingField{i, "Das Feld \"" + Trim(f.label) + "\" benötigt eine Eingabe!"};
    }
    return std::nullopt;
}

}  // namespace mirandol::issue
