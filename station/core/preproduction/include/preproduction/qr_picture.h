// The QR picture of a pre-produced card's face: the symbol of a text
// (automatic version, error correction M, 8-bit data, case kept) without a
// quiet zone, each module a square of `moduleSize` pixels, black on white,
// as a 32-bit Windows bitmap file the ticket library loads as the ticket's
// acquired picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace mirandol::preproduction {

inline constexpr int kQrModuleSize = 7;
inline constexpr const char* kQrPictureFile = "bc2d.bmp";

// The bitmap file's bytes; empty when the text cannot be encoded (too long).
std::vector<std::uint8_t> QrBitmapFile(std::string_view text, int moduleSize = kQrModuleSize);

// Writes QrBitmapFile(text) to `path`, replacing a file there. False when
// the text cannot be encoded or the file not written.
bool SaveQrBitmap(const std::filesystem::path& path, std::string_view text,
                  int moduleSize = kQrModuleSize);

}  // namespace mirandol::preproduction
