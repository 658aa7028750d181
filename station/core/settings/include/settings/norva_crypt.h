// Stored-secret cipher of the station's settings file.
//
// Short secrets (PIN, update password, the carrier IDs) are kept in
// "Mirandol.ini" as upper-case hex text of this layout:
//
//   +-------+--------------------------------------+
//   | check | cipher blocks, 8 bytes each (CBC)    |
//   +-------+--------------------------------------+
//     1 byte  8 x n bytes
//
//   check = XOR of all cipher bytes XOR number of zero fill bytes (0..7)
//
// The cipher is two-key triple DES (EDE) in CBC mode. The 16-byte key starts
// as the built-in default key; the first bytes of the key text overwrite it.
// Values written with other key or IV bytes cannot be read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirandol {

class TNorvaCrypt {
public:
    using Key = std::array<uint8_t, 16>;
    using Iv = std::array<uint8_t, 8>;

    static constexpr std::string_view kDefaultCryptKey = "Wexo Trabund";
    static const Key kDefaultKey;
    static const Iv kDefaultIv;

    TNorvaCrypt() = default;
    TNorvaCrypt(Key defaultKey, Iv iv) : defaultKey_(defaultKey), iv_(iv) {}

    // With GenerateKey no (the station's choice) the key text overwrites the
    // first min(16, length) bytes of the default key.
    bool GenerateKey = false;
    std::string CryptKey{kDefaultCryptKey};

    // Plain bytes -> upper-case hex text; empty input gives empty output.
    std::string Encrypt(std::string_view plain) const;
    // Hex text -> plain bytes; any error (bad hex, odd length, cipher
    // failure) gives an empty text.
    std::string Decrypt(std::string_view hex) const;

private:
    Key effectiveKey() const;

    Key defaultKey_ = kDefaultKey;
    Iv iv_ = kDefaultIv;
};

}  // namespace mirandol
