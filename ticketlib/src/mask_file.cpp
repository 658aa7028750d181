// Checking and walking ticket mask file images (layout in mask_file.h).
#include "vendrix/mask_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vendrix.h"

// The records are filled by copying file bytes straight into native integers, so a big-endian
// build is refused here rather than allowed to read every field byte-swapped.
static_assert(std::endian::native == std::endian::little,
              "mask file records are copied as little-endian integers");

namespace {

// Copies a record that starts at `offset` when it lies inside the image.
template <typename Record>
bool readRecord(std::span<const uint8_t> image, std::size_t offset, Record& out) {
    // The room is tested by subtraction after offset is known to be within the image, so offset +
    // sizeof(Record) is never formed and cannot wrap. For example, with a 10-byte image, offset 8
    // and a 4-byte record, 2 bytes remain and the read is refused.
    if (offset > image.size() || image.size() - offset < sizeof(Record)) return false;
    std::memcpy(&out, image.data() + offset, sizeof(Record));
    return true;
}

// Walks the objects of a mask. Returns the offset after the last object, or
// 0 when a record or its data leaves the image or a type is unknown.
std::size_t walkObjects(std::span<const uint8_t> image, const MaskEntry& mask,
                        std::vector<MaskObject>* objects) {
    std::size_t offset = mask.objectsOffset;
    // A zero or negative count from the file runs no iterations and yields objectsOffset itself.
    for (int32_t i = 0; i < mask.header.objectCount; ++i) {
        OBJ_PROPERTY prop;
        if (!readRecord(image, offset, prop)) return 0;
        if (prop.type < kObjPicture || prop.type > kObjBarcode) return 0;
        if (prop.dataLength < 0) return 0;
        offset += sizeof(OBJ_PROPERTY);
        const auto length = static_cast<std::size_t>(prop.dataLength);
        // readRecord succeeded, so offset is still at most image.size() after adding the record
        // size, and this subtraction cannot wrap.
        if (image.size() - offset < length) return 0;
        // An object without data gets a null data pointer rather than one past its record.
        if (objects) objects->push_back({prop, length ? image.data() + offset : nullptr, length});
        offset += length;
    }
    // Success can never return 0, because objectsOffset is at least sizeof(MASK_HEADER) past the
    // mask's start, so 0 only ever means failure.
    return offset;
}

}  // namespace

std::string MaskObject::text() const {
    // strnlen bounds the text to the object's own data, so text without a terminating zero stops
    // at the data's end.
    if (dataLength <= kFontRecordSize) return {};
    const char* begin = reinterpret_cast<const char*>(data) + kFontRecordSize;
    const std::size_t room = dataLength - kFontRecordSize;
    return std::string(begin, strnlen(begin, room));
}

int32_t ParseMaskFile(std::span<const uint8_t> image, MASKFILE_HEADER& fileHeader,
                      std::vector<MaskEntry>& masks) {
    masks.clear();
    if (!readRecord(image, 0, fileHeader)) return VX_E_MASK_FILE;
    if (fileHeader.magic != kMaskFileMagic) return VX_E_MASK_FILE;
    std::size_t offset = sizeof(MASKFILE_HEADER);
    // Masks lie back to back: each one starts where the previous mask's objects end, which
    // walkObjects reports.
    for (int32_t m = 0; m < fileHeader.maskCount; ++m) {
        MaskEntry entry{};
        entry.offset = offset;
        if (!readRecord(image, offset, entry.header) || entry.header.magic != kMaskMagic) {
            masks.clear();
            return VX_E_MASK_FILE;
        }
        entry.objectsOffset = offset + sizeof(MASK_HEADER);
        // Walking without a list only checks the objects and measures where the mask ends.
        offset = walkObjects(image, entry, nullptr);
        if (offset == 0) {
            masks.clear();
            return VX_E_MASK_FILE;
        }
        masks.push_back(entry);
    }
    return 0;
}

std::vector<MaskObject> MaskObjects(std::span<const uint8_t> image, const MaskEntry& mask) {
    std::vector<MaskObject> objects;
    // The count comes from the file: never reserve more than the image can hold.
    const std::size_t most = image.size() / sizeof(OBJ_PROPERTY);
    if (mask.header.objectCount > 0)
        objects.reserve(std::min(most, static_cast<std::size_t>(mask.header.objectCount)));
    // A failed walk drops the objects gathered so far, so callers get either all objects or none.
    if (walkObjects(image, mask, &objects) == 0) objects.clear();
    return objects;
}

bool MaskObject::font(FONT_RECORD& out) const {
    // Returns false when the data is shorter than a font record.
    if (dataLength < kFontRecordSize) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

namespace {

template <typename Record>
void Append(std::vector<uint8_t>& out, const Record& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(Record));
}

}  // namespace

std::vector<uint8_t> WriteMaskFile(const MASKFILE_HEADER& fileHeader,
                                   const std::vector<MaskSource>& masks) {
    std::vector<uint8_t> out;
    MASKFILE_HEADER fh = fileHeader;
    // The mask count, object counts and data lengths are recomputed from the vectors, so those
    // fields of the headers passed in are overwritten.
    fh.maskCount = static_cast<int32_t>(masks.size());
    Append(out, fh);
    for (const MaskSource& mask : masks) {
        MASK_HEADER mh = mask.header;
        mh.objectCount = static_cast<int32_t>(mask.objects.size());
        Append(out, mh);
        for (const MaskObjectSource& object : mask.objects) {
            OBJ_PROPERTY prop = object.prop;
            prop.dataLength = static_cast<int32_t>(object.data.size());
            Append(out, prop);
            out.insert(out.end(), object.data.begin(), object.data.end());
        }
    }
    return out;
}

// Lays out text-object data as a font record, the text and a terminating zero; text() reads it
// back only up to the first zero byte.
std::vector<uint8_t> TextObjectData(const FONT_RECORD& font, std::string_view text) {
    std::vector<uint8_t> out;
    Append(out, font);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}
