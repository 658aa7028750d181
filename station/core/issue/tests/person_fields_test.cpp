// The person-data fields: the four built-in definitions, the input rules and
// the required-field check.
#include "issue/person_fields.h"

#include <gtest/gtest.h>

namespace mirandol::issue {
namespace {

// The fields run left to right on page 1 at top 72, and each starts past the previous one's left
// plus width: 8+49=57<65, 65+153=218<226, 226+153=379<387.
TEST(PersonFields, BuiltinDefinitionsSitSideBySide) {
    const auto fields = BuiltinPersonFields();
    ASSERT_EQ(fields.size(), 4u);
    struct Expected {
        const char* label;
        const char* variable;
        uint16_t left, width;
        bool required;
    } expected[] = {{"Titel", "TITEL", 8, 49, false},
                    {"Familienname", "NACHNAME", 65, 153, true},
                    {"Vorname", "VORNAME", 226, 153, true},
                    {"Geschlecht", "GESCHLECHT", 387, 81, false}};
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].label, expected[i].label);
        EXPECT_EQ(fields[i].variable, expected[i].variable);
        EXPECT_EQ(fields[i].left, expected[i].left);
        EXPECT_EQ(fields[i].width, expected[i].width);
        EXPECT_EQ(fields[i].required, expected[i].required);
        EXPECT_EQ(fields[i].top, 72);
        EXPECT_EQ(fields[i].page, 1);
    }
    // Only the last field, "Geschlecht", is a list, and its items are the two choices.
    EXPECT_EQ(fields[3].kind, FieldKind::List);
    EXPECT_EQ(fields[3].items, (std::vector<std::string>{"männlich", "weiblich"}));
}

TEST(PersonFields, InputRules) {
    const auto fields = BuiltinPersonFields();
    const TMasken& name = fields[1];
    // A copy of the surname field switched to type 'N' with length 3, so the digit rule is checked
    // on otherwise identical settings.
    TMasken digits = name;
    digits.type = 'N';
    digits.length = 3;
    struct Case {
        const TMasken& field;
        const char* typed;
        const char* kept;
    } cases[] = {
        {name, "O'Neill", "O\xC2\xB4Neill"},
        {name, "d'Artagnan-l'Aîné", "d\xC2\xB4" "Artagnan-l\xC2\xB4" "Aîné"},
        {name, "Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrst"},  // 20 characters
        {digits, "1a2'3 4", "123"},
        {digits, "12\b3", "13"},
    };
    // A typed apostrophe is kept as U+00B4, the UTF-8 bytes C2 B4. Name input is cut at 20
    // characters. The digit field drops letters, apostrophes and blanks, and caps at 3 characters.
    // A backspace removes the character before it, so "12\b3" keeps "13".
    for (const Case& c : cases) EXPECT_EQ(TypeIntoField(c.field, c.typed), c.kept) << c.typed;
    // A rejected key yields no value, a backspace passes through unchanged, and an apostrophe is
    // replaced.
    EXPECT_FALSE(FilterTypedKey(digits, U'x'));
    EXPECT_EQ(FilterTypedKey(digits, kBackspace), kBackspace);
    EXPECT_EQ(FilterTypedKey(name, U'\''), U'\u00B4');
}

TEST(PersonFields, FirstEmptyRequiredFieldIsNamed) {
    const auto fields = BuiltinPersonFields();
    // Index 1 holds only blanks, and this still counts as missing. The "0" for "Geschlecht" is
    // never checked because that field is not required.
    std::vector<std::string> values{"", "  ", "Eva", "0"};
    auto value = [&](size_t i) { return values[i]; };
    // Fields are checked in order, and the first required one without input is returned with its
    // index and message.
    auto missing = FirstMissingField(fields, value);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->index, 1u);
    EXPECT_EQ(missing->message, "Das Feld \"Familienname\" benötigt eine Eingabe!");
    values[1] = "Berg";
    EXPECT_FALSE(FirstMissingField(fields, value));  // "Titel" may stay empty
    values[2] = "";
    EXPECT_EQ(FirstMissingField(fields, value)->message, "Das Feld \"Vorname\" benötigt eine Eingabe!");
}

}  // namespace
}  // namespace mirandol::issue
