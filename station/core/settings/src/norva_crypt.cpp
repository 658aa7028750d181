/*
 * Enciphers short texts for the settings file and back: zero-filled 8-byte blocks run through
 * two-key triple DES in CBC mode, written as upper-case hex led by one check byte that also
 * carries the fill count. The key is the built-in one, overlaid by the key text unless GenerateKey
 * is set, so Encrypt and Decrypt round-trip only under the same key text and IV.
 */
#include "settings/norva_crypt.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <vector>

namespace mirandol {

// Our own built-in key and IV. Only their sizes and roles are fixed.
const TNorvaCrypt::Key TNorvaCrypt::kDefaultKey = {0x4E, 0x6F, 0x72, 0x76, 0x61, 0x6C, 0x65, 0x2D,
                                                   0x9A, 0x31, 0xC7, 0x5E, 0x28, 0xB4, 0x63, 0xF0};
const TNorvaCrypt::Iv TNorvaCrypt::kDefaultIv = {0x1D, 0x8C, 0x52, 0xE7, 0x3A, 0x96, 0x0B, 0x6F};

namespace {

using Bytes = std::vector<uint8_t>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs two-key triple DES in CBC mode over whole blocks, without padding.
std::optional<Bytes> runCipher(bool encrypt, const TNorvaCrypt::Key& key,
                               const TNorvaCrypt::Iv& iv, const Bytes& in) {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // Padding is off, so the input must already be whole 8-byte blocks; the eight extra bytes only
    // give the final step room.
    Bytes out(in.size() + 8);
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

uint8_t xorOf(const uint8_t* begin, const uint8_t* end) {
    uint8_t x = 0;
    for (const uint8_t* p = begin; p != end; ++p) x ^= *p;
    return x;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Each character of CryptKey replaces one key byte from the front, at most 16; a 12-character text
// leaves the last four built-in bytes in place.
TNorvaCrypt::Key TNorvaCrypt::effectiveKey() const {
    Key key = defaultKey_;
    if (!GenerateKey) {
        const size_t n = std::min(key.size(), CryptKey.size());
        for (size_t i = 0; i < n; ++i) key[i] = static_cast<uint8_t>(CryptKey[i]);
    }
    return key;
}

std::string TNorvaCrypt::Encrypt(std::string_view plain) const {
    if (plain.empty()) return {};
    Bytes blocks(plain.begin(), plain.end());
    // Fills to the next multiple of 8: a 1-byte text gets 7 zero bytes and an 8-byte text none, so
    // "1" and "12345678" both give one block and 18 hex digits.
    const size_t fill = (8 - blocks.size() % 8) % 8;
    blocks.resize(blocks.size() + fill, 0);
    auto cipher = runCipher(true, effectiveKey(), iv_, blocks);
    if (!cipher) return {};
    const uint8_t check = xorOf(cipher->data(), cipher->data() + cipher->size()) ^ static_cast<uint8_t>(fill);

    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * (1 + cipher->size()));
    auto put = [&](uint8_t b) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    };
    put(check);
    for (uint8_t b : *cipher) put(b);
    return hex;
}

std::string TNorvaCrypt::Decrypt(std::string_view hex) const {
    if (hex.size() < 2 || hex.size() % 2 != 0) return {};
    Bytes bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    // The fill count comes back by undoing the XOR over every byte after the first, including a
    // trailing partial block that is dropped below, so appended digits change the count.
    const size_t fill = bytes[0] ^ xorOf(bytes.data() + 1, bytes.data() + bytes.size());
    Bytes blocks(bytes.begin() + 1, bytes.end());
    blocks.resize(blocks.size() / 8 * 8);  // a trailing partial block is dropped
    if (blocks.empty()) return {};
    auto plain = runCipher(false, effectiveKey(), iv_, blocks);
    // A fill count that is not 0..7 means the text was not ours.
    if (!plain || fill > 7 || fill > plain->size()) return {};
    plain->resize(plain->size() - fill);
    return std::string(plain->begin(), plain->end());
}

}  // namespace mirandol
