// URL rule, text escaping and decoding, windows-1252, value conversions.
#include <gtest/gtest.h>

#include <locale>

#include "mirandol/server/wire.h"

using namespace mirandol::server;

TEST(RequestUrl, FollowsPortAndSchemeRules) {
    struct Case {
        const char* address;
        uint16_t port;
        bool tls;
        const char* url;
    } cases[] = {
        {"gc.example.at", 443, true, "https://gc.example.at/qlcard"},
        {"gc.example.at", 8080, false, "http://gc.example.at:8080/qlcard"},
        {"gc.example.at/", 8080, true, "https://gc.example.at:8080/qlcard"},
        {"gc.example.at/", 80, false, "http://gc.example.at/qlcard"},
        {"gc.example.at/svc", 443, true, "https://gc.example.at/svc/qlcard"},
        {"", 443, true, "https://qlcard"},
        {"", 8080, false, "http://:8080/qlcard"},
        {"HTTP://host", 443, true, "HTTP://host/qlcard"},  // a named scheme is kept
        {"https://host", 8443, false, "https://host:8443/qlcard"},
        {"Https://host/", 80, true, "Https://host/qlcard"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requestUrl(c.address, c.port, c.tls), c.url) << c.address << " " << c.port;
}

// An apostrophe, <, > and " each come out as "&amp;" followed by the entity name, while a plain &
// becomes a single "&amp;".
TEST(TextEscaping, MatchesTheFiveReplacementsInOrderAndDecodesBack) {
    struct Case {
        const char* plain;
        const char* wire;
    } cases[] = {
        {"O'Hara", "O&amp;apos;Hara"},
        {"a<b", "a&amp;lt;b"},
        {"x>y", "x&amp;gt;y"},
        {"\"q\"", "&amp;quot;q&amp;quot;"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"plain", "plain"},
    };
    // Each wire form must also decode back to its plain text.
    for (const auto& c : cases) {
        EXPECT_EQ(escapeText(c.plain), c.wire) << c.plain;
        EXPECT_EQ(unescapeText(c.wire), c.plain) << c.wire;
    }
}

TEST(TextDecoding, SecondPassRunsInOrderIgnoringCase) {
    // Entity names match in any letter case, so "&Lt;" and "&APOS;" decode too.
    EXPECT_EQ(unescapeText("A&AMP;B &Lt; &GT; &quot; &APOS;"), "A&B < > \" '");
    // "&amp;" goes first, so "&amp;lt;" becomes "<" but "&amp;amp;lt;" only "&amp;lt;"
    // ... each step works on the result of the one before without looking again.
    EXPECT_EQ(unescapeText("&amp;lt;"), "<");
    EXPECT_EQ(unescapeText("&amp;amp;lt;"), "&amp;lt;");
    EXPECT_EQ(unescapeText("&lt;apos;"), "<apos;");
    EXPECT_EQ(unescapeText("no entities"), "no entities");
    // Entity text typed by the operator cannot be told apart from the
    // character it names once it has been to the server and back.
    EXPECT_EQ(escapeText("&lt;"), "&amp;lt;");
    EXPECT_EQ(unescapeText(escapeText("&lt;")), "<");
}

TEST(Windows1252, EncodesKnownCharactersAndReplacesTheRest) {
    // The literal is split because a hex escape takes every following hex digit: "\x805" would be
    // a single escape, not 0x80 followed by "5".
    EXPECT_EQ(toWindows1252("Müller €5 – ß"),
              "M\xFCller \x80"
              "5 \x96 \xDF");
    EXPECT_EQ(toWindows1252("Łódź 日本"),
              "?\xF3"
              "d? ??");
    // A lone UTF-8 lead byte is replaced by "?" rather than dropped.
    EXPECT_EQ(toWindows1252("bad \xC3 byte"), "bad ? byte");
    // A four-byte character becomes a single "?".
    EXPECT_EQ(toWindows1252("\xF0\x9F\x98\x80!"), "?!");
    EXPECT_EQ(fromWindows1252("M\xFCller \x80 \x9F"), "Müller € Ÿ");
    // All 256 byte values must survive decoding to UTF-8 and encoding back, 0x80 to 0x9F included.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);  // no byte is lost
}

// toInt allows leading spaces. It gives 0 for an empty or blank string, trailing text, a decimal
// point, a value beyond int range or a doubled sign.
TEST(ValueConversion, IntegersAndDecimals) {
    EXPECT_EQ(toInt("4711"), 4711);
    EXPECT_EQ(toInt("-13"), -13);
    EXPECT_EQ(toInt("  7"), 7);
    for (const char* bad : {"", "abc", "12a", "1.5", "99999999999", "+-1", " "})
        EXPECT_EQ(toInt(bad), 0) << bad;
    // toDecimal accepts surrounding spaces and an exponent. A comma as decimal point, inf, nan, a
    // second point or any other text gives 0.
    EXPECT_DOUBLE_EQ(toDecimal("12.50"), 12.5);
    EXPECT_DOUBLE_EQ(toDecimal("-3"), -3);
    EXPECT_DOUBLE_EQ(toDecimal(" 1e2 "), 100);
    for (const char* bad : {"", "12,50", "abc", "inf", "nan", "1.2.3"})
        EXPECT_DOUBLE_EQ(toDecimal(bad), 0) << bad;
}

namespace {
// A numpunct facet with a comma as decimal point and dots grouping thousands by three. It checks
// that formatDecimal ignores the global locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(ValueConversion, DecimalsAreWrittenWithAPointWhateverTheLocale) {
    // The new locale takes ownership of the facet. The old global locale is kept and put back at
    // the end, and since EXPECT never leaves the test early, the restore is reached.
    const std::locale old =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    EXPECT_EQ(formatDecimal(12.5), "12.50");
    // Two decimals and no grouping: 1234567.891 rounds to "1234567.89".
    EXPECT_EQ(formatDecimal(1234567.891), "1234567.89");
    // -0.001 rounds to zero and is written without a minus sign.
    EXPECT_EQ(formatDecimal(-0.001), "0.00");
    EXPECT_EQ(formatDecimal(0), "0.00");
    std::locale::global(old);
}

TEST(ValueConversion, DatesByCharacterPosition) {
    // The lenient form reads each part from a fixed position, so the separator characters don't
    // matter. A space in place of T, or slashes in place of dashes, give the same time, and a
    // missing time means midnight.
    EXPECT_EQ(toDateTimeLenient("2015-12-24T10:30:05").Iso(), "2015-12-24T10:30:05");
    EXPECT_EQ(toDateTimeLenient("2015-12-24 10:30:05").Iso(), "2015-12-24T10:30:05");
    EXPECT_EQ(toDateTimeLenient("2015/12/24").Iso(), "2015-12-24T00:00:00");
    // Empty or non-numeric parts fall back to 1900-01-01T00:00:00 instead of throwing.
    EXPECT_EQ(toDateTimeLenient("").Iso(), "1900-01-01T00:00:00");
    EXPECT_EQ(toDateTimeLenient("xxxx-yy-zzT").Iso(), "1900-01-01T00:00:00");
    EXPECT_EQ(toDateTimeStrict("2024-02-29T23:59:59").Iso(), "2024-02-29T23:59:59");

    // Numeric but impossible values throw ConversionError in both forms: month 13, hour 25, minute
    // 60, February 29 in a non-leap year, and year 0.
    for (const char* impossible :
         {"2015-13-01T00:00:00", "2015-12-24T25:00:00", "2023-02-29T00:00:00",
          "0000-01-01T00:00:00", "2015-12-24T10:60:00"}) {
        EXPECT_THROW(toDateTimeLenient(impossible), ConversionError) << impossible;
        EXPECT_THROW(toDateTimeStrict(impossible), ConversionError) << impossible;
    }
    // The strict form wants every part to be a number.
    for (const char* partial : {"2015-12-24", "2015-12-24Txx:00:00", ""})
        EXPECT_THROW(toDateTimeStrict(partial), ConversionError) << partial;
}
