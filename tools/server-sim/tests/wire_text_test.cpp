#include "wire_text.h"

#include <gtest/gtest.h>

namespace serversim {
namespace {

TEST(WireText, Cp1252RoundTripAndUnrepresentable) {
    // "Grüße 5€ – ok" in windows-1252.
    const std::string wire =
        "Gr\xFC\xDF"
        "e 5\x80 \x96 ok";
    const std::string utf8 = cp1252ToUtf8(wire);
    EXPECT_EQ(utf8, "Grüße 5€ – ok");
    EXPECT_EQ(utf8ToCp1252(utf8), wire);
    // Characters outside the code page and each byte of broken UTF-8 become "?".
    EXPECT_EQ(utf8ToCp1252("Ωmega \xE2\x82"), "?mega ??");
    EXPECT_EQ(cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(WireText, ProtocolEscapingLayers) {
    struct Case {
        const char* plain;
        const char* wire;
    };
    const Case cases[] = {
        {"O'Hara", "O&amp;apos;Hara"},
        {"a<b", "a&amp;lt;b"},
        {"R&D", "R&amp;D"},
        {"\"x\" > y", "&amp;quot;x&amp;quot; &amp;gt; y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocolEscape(c.plain), c.wire) << c.plain;
        // What an XML parser makes of the wire text: one layer of entities.
        std::string parsed = c.wire;
        for (size_t p; (p = parsed.find("&amp;")) != std::string::npos;) parsed.replace(p, 5, "&");
        EXPECT_EQ(protocolUnescape(parsed), c.plain) << c.plain;
    }
    EXPECT_EQ(protocolUnescape("&AMP;LT;"), "<");
}

}  // namespace
}  // namespace serversim
