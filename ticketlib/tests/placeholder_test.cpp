// Text lines: placeholders, their formats and the failing carrier values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "mask_fixture.h"
#include "vendrix/tick_object.h"

namespace {

// Turns a null result into "<failed>", so a failing line is told apart from an empty one and
// prints readably in EXPECT_EQ.
std::string Line(CTickObject& t, const char* text) {
    const char* line = t.CreateLine(text);
    return line ? line : "<failed>";
}

TEST(PlaceholderTest, Formats) {
    // The date case expects 14:05, which holds only when local time is UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    CTickObject t;
    t.SetData(1, 1234567);
    t.SetData(2, 1234567.891);
    t.SetData(3, "Muster   ");
    t.SetData(4, "abcdefghijkl");
    t.SetData(5, std::time_t{1516802700});  // 24 January 2018, 14:05 UTC
    t.SetData(6, -1234);
    t.SetData(7, 42);
    struct Case {
        const char* text;
        const char* expected;
    };
    // As the cases show, a placeholder is ~, a letter, /, the variable number, #, two option
    // characters, a printf format and then |~. A first option of 1, 2 or 3 aligns left, right or
    // centred within the width, and S inserts a dot every three digits. An unknown variable drops
    // just the placeholder, while a format that does not fit yields an empty line.
    const Case cases[] = {
        {"Nr. ~a/1#00%d|x~ Ende", "Nr. 1234567 Ende"},
        {"~a/1#1S%7d|~", "1.234.567"},
        {"~a/1#1S%12d|~", "1.234.567     "},  // left-aligned after the separators
        {"~a/1#2S%-12d|~", "     1234567"},   // separators start at the end of the text
        {"~a/1#1S%-12d|~", "1234567     "},
        {"~a/6#0S%d|~", "-1.234"},
        {"~a/2#0S%.2f|~", "1.234.567.89"},
        {"~a/2#00%.1f|~", "1234567.9"},
        {"~a/7#2 %-10d|~", "        42"},
        {"~a/7#1 %10d|~", "42        "},
        {"~a/7#3 %10d|~", "    42    "},
        {"[~a/3#00%s|~]", "[Muster]"},          // trailing blanks stripped
        {"[~a/4#00%5s|~]", "[abcde]"},          // cut to the width
        {"[~a/3#00%-12s|~]", "[Muster]"},       // negative width: stripped
        {"[~a/3#2 %12s|~]", "[      Muster]"},  // all blanks to the front
        {"~a/5#00%d.%m.%Y %H:%M|~", "24.01.2018 14:05"},
        {"a~x/99#00%d|~b", "ab"},  // undefined variable
        {"a~no slash#00%d|~b", "ab"},
        {"a~x/1 without format~b", "ab"},
        {"~a/1#00%s|~", ""},     // format of another type
        {"~a/1#00%d %d|~", ""},  // two conversions
        {"~a/1#00%n|~", ""},
        {"~a/1#00%*d|~", ""},
        {"~a/1#00%999999d|~", ""},
        {"100%", "100%"},
        {"~a/7#00%d|", "42"},  // unterminated placeholder
        {"~a/7#00%d|~~a/7#00%03d|~", "42042"},
    };
    // Streams each case's text, so a failure names the line it came from.
    for (const Case& c : cases) EXPECT_EQ(Line(t, c.text), c.expected) << c.text;
}

TEST(PlaceholderTest, CarrierValuesMakeTheLineFail) {
    CTickObject t;
    // Variable 20005 is a carrier value, and with no carrier set the whole line fails as null. A
    // line without placeholders still succeeds.
    EXPECT_EQ(t.CreateLine("Karte ~a/20005#00%d|~"), nullptr);
    EXPECT_EQ(Line(t, "ohne Platzhalter"), "ohne Platzhalter");
    t.SetCarrier(77, 1, 2, 3);
    // After SetCarrier, both 20005 and 20007 give its first value, 77.
    EXPECT_EQ(Line(t, "Karte ~a/20005#00%d|~ ~a/20007#00%s|~"), "Karte 77 77");
}

TEST(PlaceholderTest, LinesAreBounded) {
    CTickObject t;
    t.SetData(1, std::string(2500, 'x').c_str());
    std::string text;
    for (int i = 0; i < 30; ++i) text += "~a/1#00%s|~";
    const std::string line = Line(t, text.c_str());
    // Thirty copies of a 2500-character value, and a 5000-character plain text, are both cut to
    // 3998 characters.
    EXPECT_EQ(line.size(), 3998u);
    const std::string plain(5000, 'y');
    EXPECT_EQ(Line(t, plain.c_str()).size(), 3998u);
}

TEST(PlaceholderTest, FindPlaceholderLooksAtTextObjects) {
    using namespace fixture;
    const auto bytes = File({Mask("A", {Shape(kObjRectangle), Text("Name ~N/10011#00%s|~"),
                                        Text("Nr ~N/10003#00%d|~ ~K/20005#00%d|~")}),
                             Mask("B", {Text("nothing")})});
    CTickObject t;
    ASSERT_EQ(t.LoadMaskFile(bytes.data(), static_cast<int64_t>(bytes.size())), 0);
    // Only the selected mask is searched, so before SelectMask every number is kNotFound.
    EXPECT_EQ(t.FindPlaceholder(10011), CTickObject::kNotFound);  // nothing selected
    ASSERT_EQ(t.SelectMask(0), 0);
    // The result is the object's index in the mask. The rectangle at 0 holds no text, so the name
    // line is 1, and the second text, holding both 10003 and 20005, is 2.
    EXPECT_EQ(t.FindPlaceholder(10011), 1);
    EXPECT_EQ(t.FindPlaceholder(10003), 2);
    EXPECT_EQ(t.FindPlaceholder(20005), 2);
    EXPECT_EQ(t.FindPlaceholder(4711), CTickObject::kNotFound);
    // Mask A holds carrier variable 20005 in a text, while mask B's plain text holds none.
    EXPECT_TRUE(t.HasCarrierVariable());
    ASSERT_EQ(t.SelectMask(1), 0);
    EXPECT_FALSE(t.HasCarrierVariable());
}

}  // namespace
