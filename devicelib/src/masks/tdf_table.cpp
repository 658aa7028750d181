/*
 * Parses a mask table in place by checking the table header and walking the mask records to record
 * their byte offsets, and lets later lookups read masks through those offsets. parse must succeed
 * before mask and findMask are used, since both rely on the stored data pointer and offsets.
 */
#include "masks/tdf_table.h"

#include <cstring>

namespace zorlink32::masks {

std::string TdfMask::name() const {
    const char* p = reinterpret_cast<const char*>(rec_);
    // strnlen caps the read at 16 bytes, so a name filling all 16 bytes still yields a bounded
    // string.
    return std::string(p, strnlen(p, kMaskNameSize));
}

namespace {
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

bool TdfTable::parse(const uint8_t* data, size_t size, std::string* error) {
    // State is reset first, so a failed parse leaves a table with no masks.
    data_ = data;
    parsedSize_ = 0;
    offsets_.clear();
    if (data == nullptr || size < kTableHeaderSize) return fail(error, "table header truncated");
    const int count = readLe16(data + 6);
    fieldPos_ = readLe16(data + 8);
    fieldWidth_ = readLe16(data + 10);
    if (count < 0) return fail(error, "negative number of masks");
    if (fieldPos_ < 0) return fail(error, "negative mask-number field position");
    if (fieldWidth_ < 0 || fieldWidth_ > 16)
        return fail(error, "mask-number field width not in 0..16");
    offsets_.reserve(size_t(count));
    size_t at = kTableHeaderSize;
    for (int i = 0; i < count; ++i) {
        // Comparing against size - at avoids the overflow that at + len could cause; at never
        // exceeds size here, since every record already fitted.
        if (size - at < kMaskHeaderSize) return fail(error, "mask record truncated");
        const int vars = readLe16(data + at + 18);
        if (vars < 0) return fail(error, "negative number of variables");
        // Example: a mask with 3 variables takes 22 + 3 × 6 = 40 bytes.
        const size_t len = kMaskHeaderSize + size_t(vars) * kVarEntrySize;
        if (size - at < len) return fail(error, "variable entries truncated");
        if (at > UINT32_MAX) return fail(error, "table too large");
        offsets_.push_back(uint32_t(at));
        at += len;
    }
    parsedSize_ = at;
    return true;
}

int TdfTable::findMask(int number) const {
    for (size_t i = 0; i < offsets_.size(); ++i)
        if (readLe16(data_ + offsets_[i] + 16) == number) return int(i);
    return -1;
}

}  // namespace zorlink32::masks
