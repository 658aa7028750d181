// Base64 for pictures in the readable form of a mask file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ted {

std::string EncodeBase64(const uint8_t* data, std::size_t length);
// Throws SourceError on characters outside the alphabet.
std::vector<uint8_t> DecodeBase64(const std::string& text);

}  // namespace ted
