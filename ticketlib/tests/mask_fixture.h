// Small ticket mask files for the tests, built with the library's writer.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vendrix/mask_file.h"

namespace fixture {

// Starts from a zeroed property, so every field not set here is 0; the pen is 1 wide.
inline OBJ_PROPERTY Prop(int32_t type, int32_t l, int32_t t, int32_t r, int32_t b,
                         int32_t flags = 0) {
    OBJ_PROPERTY p{};
    p.type = type;
    p.left = l, p.top = t, p.right = r, p.bottom = b;
    p.penWidth = 1;
    p.flags = flags;
    return p;
}

// A text object gets a 400 x 40 box from (l, t), with data from the library's encoder using Arial
// at height -24 and weight 400.
inline MaskObjectSource Text(std::string text, int32_t l = 0, int32_t t = 0) {
    FONT_RECORD font{};
    font.height = -24;
    font.weight = 400;
    std::strcpy(font.faceName, "Arial");
    return {Prop(kObjText, l, t, l + 400, t + 40), TextObjectData(font, text)};
}

// Every shape shares the box (10, 10)-(100, 60) and carries no data.
inline MaskObjectSource Shape(int32_t type) {
    return {Prop(type, 10, 10, 100, 60), {}};
}

// Varnish index -1 is what mask query code 11 reports; strncpy leaves no terminator when the name
// fills the whole field.
inline MaskSource Mask(const char* name, std::vector<MaskObjectSource> objects,
                       int32_t width = 1016, int32_t height = 648, int32_t flags = 1) {
    MaskSource m{};
    m.header.magic = kMaskMagic;
    m.header.width = width;
    m.header.height = height;
    m.header.flags = flags;
    m.header.varnishIndex = -1;
    std::strncpy(m.header.name, name, sizeof m.header.name);
    m.objects = std::move(objects);
    return m;
}

inline std::vector<uint8_t> File(std::vector<MaskSource> masks) {
    MASKFILE_HEADER h{};
    h.magic = kMaskFileMagic;
    // These seven values are what file info codes 2 to 8 read back.
    for (int i = 0; i < 7; ++i) h.info[i] = 100 + i;  // offsets 8..32
    return WriteMaskFile(h, masks);
}

inline std::string Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Writes four bytes in native byte order; the offset must leave room for all four inside the
// vector.
inline void PutInt(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace fixture
