// Ticket mask files: the printed layout of tickets.
//
// All integers are 32-bit little-endian, coordinates in printer dots. The
// records follow each other without gaps:
//
//   offset 0   MASKFILE_HEADER (36 bytes)
//              +0 magic 0x1C30 | +4 mask count | +8..+32 seven integers kept as stored
//   offset 36  MASK_HEADER (68 bytes)             -- mask 0
//              +0 magic 0x1C31 | +4 object count | +8,+12,+16 three integers kept
//              +20 width | +24 height | +28 x offset | +32 y offset
//              +36 flags | +40 varnish index | +44 name (24 bytes, zero-terminated)
//              OBJ_PROPERTY (52 bytes) + data length bytes   -- object 0
//              +0 type 1..8 | +4 data length | +8 text format
//              +12 left | +16 top | +20 right | +24 bottom
//              +28 pen width | +32 pen style | +36 flags | +40 reserved
//              +44 line colour | +48 fill colour (0x00BBGGRR)
//              ... object 1 .. object count-1
//              MASK_HEADER                    -- mask 1 ...
//
// Object data: type 1 an image file (picture); types 6 and 7 a 60-byte
// logical font record followed by the zero-terminated text; other types none.
//
// The records are copied out of the file image (they may sit at any byte
// offset); object data is used in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vendrix/class_api.h"

constexpr int32_t kMaskFileMagic = 0x1C30;
constexpr int32_t kMaskMagic = 0x1C31;

struct MASKFILE_HEADER {
    int32_t magic;
    int32_t maskCount;
    int32_t info[7];  // offsets 8..32, not interpreted
};

struct MASK_HEADER {
    int32_t magic;
    int32_t objectCount;
    int32_t info8, info12, info16;  // not interpreted
    int32_t width, height;
    int32_t xOffset, yOffset;
    int32_t flags;
    int32_t varnishIndex;
    char name[24];
};

struct OBJ_PROPERTY {
    int32_t type;
    int32_t dataLength;
    int32_t textFormat;
    int32_t left, top, right, bottom;
    int32_t penWidth;
    int32_t penStyle;
    int32_t flags;
    int32_t reserved;
    uint32_t lineColour;
    uint32_t fillColour;
};

static_assert(sizeof(MASKFILE_HEADER) == 36);
static_assert(sizeof(MASK_HEADER) == 68);
static_assert(sizeof(OBJ_PROPERTY) == 52);

// Object types.
enum : int32_t {
    kObjPicture = 1,
    kObjPhoto = 2,
    kObjRectangle = 3,
    kObjEllipse = 4,
    kObjLine = 5,
    kObjText = 6,
    kObjText2 = 7,
    kObjBarcode = 8,
};

// Mask header flags.
enum : int32_t {
    kMaskAlongWidth = 1 << 0,  // the ticket's width runs along the print head
    kMaskBlackInverted = 1 << 2,
    kMaskMonochromePhotos = 1 << 3,
    kMaskBlackTurned = 1 << 5,
};

// Object flags.
enum : int32_t {
    kObjLineRising = 1 << 0,
    kObjNoFill = 1 << 1,
    kObjNoFrame = 1 << 2,
    kObjScale = 1 << 4,
    kObjRotationShift = 5,  // bits 5-6: 1 = 90, 2 = 180, 3 = 270 degrees
    kObjQrCode = 1 << 7,
};

// Logical font record at the start of a text object's data.
struct FONT_RECORD {
    int32_t height;
    int32_t width;
    int32_t escapement;  // tenths of a degree
    int32_t orientation;
    int32_t weight;
    uint8_t italic, underline, strikeOut, charSet;
    uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
    char faceName[32];
};
static_assert(sizeof(FONT_RECORD) == 60);
constexpr std::size_t kFontRecordSize = sizeof(FONT_RECORD);

// One object of a mask: its record and its data inside the file image.
struct MaskObject {
    OBJ_PROPERTY prop;
    const uint8_t* data;  // null when dataLength is 0
    std::size_t dataLength;

    // Text of a text object (after the font record), bounded by the data.
    std::string text() const;
    // Font record of a text object; false when the data is too short.
    bool font(FONT_RECORD& out) const;
};

// One mask of a file: its header and where its objects start in the image.
struct MaskEntry {
    MASK_HEADER header;
    std::size_t offset;         // of the MASK_HEADER in the file image
    std::size_t objectsOffset;  // of the first OBJ_PROPERTY
};

// Checks a whole file image and lists its masks. Every record and every
// object's data must lie inside the image. Returns 0 or VX_E_MASK_FILE.
VX_CLASS_API int32_t ParseMaskFile(std::span<const uint8_t> image, MASKFILE_HEADER& fileHeader,
                                   std::vector<MaskEntry>& masks);

// The objects of one mask of an image that ParseMaskFile accepted.
VX_CLASS_API std::vector<MaskObject> MaskObjects(std::span<const uint8_t> image,
                                                 const MaskEntry& mask);

// Writing mask files (tools and tests). Object counts and data lengths are
// taken from the lists; magics and every other field are written as given.
struct MaskObjectSource {
    OBJ_PROPERTY prop;
    std::vector<uint8_t> data;
};
struct MaskSource {
    MASK_HEADER header;
    std::vector<MaskObjectSource> objects;
};
VX_CLASS_API std::vector<uint8_t> WriteMaskFile(const MASKFILE_HEADER& fileHeader,
                                                const std::vector<MaskSource>& masks);
// Data of a text object: the font record, the text and its terminating zero.
VX_CLASS_API std::vector<uint8_t> TextObjectData(const FONT_RECORD& font, std::string_view text);
