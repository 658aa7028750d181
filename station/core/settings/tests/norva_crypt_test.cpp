#include "settings/norva_crypt.h"

#include <gtest/gtest.h>

namespace mirandol {
namespace {

TEST(NorvaCrypt, LengthsAndRoundTrips) {
    const TNorvaCrypt crypt;
    struct Case {
        std::string plain;
        size_t hexLength;
    } cases[] = {
        {"", 0}, {"1", 18}, {"12345678", 18}, {"123456789", 34}, {"O'Hara \xE4\xF6\xFC", 34},
    };
    for (const auto& c : cases) {
        const std::string hex = crypt.Encrypt(c.plain);
        EXPECT_EQ(hex.size(), c.hexLength) << c.plain;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        EXPECT_EQ(crypt.Decrypt(hex), c.plain);
    }
}

// Known answers worked out apart from this code: the key text "Wexo
// Trabund" over the last four bytes of the built-in key, triple DES
// composed of single-DES steps (encrypt with the first eight key bytes,
// decrypt with the last eight, encrypt with the first) with the openssl
// tool, CBC chaining from the built-in IV, zero fill and check byte by
// hand. Settings files already written must stay readable.
TEST(NorvaCrypt, KnownAnswers) {
    const TNorvaCrypt crypt;
    struct Case {
        const char* plain;
        const char* hex;
    } cases[] = {
        {"4711", "9D3F7F4B90A924CE41"},                       // one block, 4 fill bytes
        {"123456789", "BF1F41AAE12595EB629B1A4E0D092E7809"},  // two blocks, 7 fill bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crypt.Encrypt(c.plain), c.hex) << c.plain;
        EXPECT_EQ(crypt.Decrypt(c.hex), c.plain) << c.hex;
    }
}

TEST(NorvaCrypt, KeyTextChangesCipher) {
    TNorvaCrypt station;
    TNorvaCrypt other;
    other.CryptKey = "another key";
    const std::string hex = station.Encrypt("4711");
    EXPECT_NE(hex, other.Encrypt("4711"));
    EXPECT_NE(other.Decrypt(hex), "4711");
    // Only the first 16 characters of the key text count.
    TNorvaCrypt longA, longB;
    longA.CryptKey = "0123456789ABCDEF-tail-a";
    longB.CryptKey = "0123456789ABCDEF-tail-b";
    EXPECT_EQ(longA.Encrypt("secret"), longB.Encrypt("secret"));
}

TEST(NorvaCrypt, BadInputDecryptsToEmpty) {
    const TNorvaCrypt crypt;
    const std::string good = crypt.Encrypt("123456789");
    for (std::string bad : {std::string(""), std::string("0"), std::string("ZZ"),
                            good.substr(0, 17) + "G", good.substr(0, good.size() - 1)}) {
        EXPECT_EQ(crypt.Decrypt(bad), "") << bad;
    }
    // A trailing partial block is dropped, the whole blocks still decrypt.
    EXPECT_EQ(crypt.Decrypt(crypt.Encrypt("12345678") + "ABCD"), "");  // check byte no longer fits
    // Lower-case hex is read as well.
    std::string lower = good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(crypt.Decrypt(lower), "123456789");
}

}  // namespace
}  // namespace mirandol
