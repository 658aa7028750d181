// The printer layer of a selected mask: sizes, ink values, merging and the
// choice of drawing steps per object.
#include "vendrix/image_driver.h"

#include <algorithm>
#include <cstring>

#include "dib.h"
#include "placeholder.h"
#include "vendrix.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kEscape = 0x1B;

// Rounds up to a multiple of 16, toward positive infinity: 17 gives 32, 16 stays 16, and -17 gives
// -16.
int32_t roundUp16(int32_t v) {
    return (v + 15) & ~15;
}

// Colours keep red in the low byte and blue in bits 16..23.
uint8_t Red(uint32_t c) {
    return c & 0xFF;
}
uint8_t Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
uint8_t Blue(uint32_t c) {
    return (c >> 16) & 0xFF;
}

// Placeholders print nothing without a ticket object behind the driver.
const char* LineWithoutVariables(const char* text) {
    // The returned pointer stays valid only until the next call on the same thread, which is why
    // ConvertTextObject copies the line.
    static thread_local std::string line;
    std::string expanded;
    vendrix::ExpandLine(
        text, [](int32_t) { return BEL_ENTRY{kVarMissing, nullptr}; }, expanded);
    line = UnescapeText(expanded);
    return line.c_str();
}

// Clears the object being converted when ConvertObject returns.
struct CurrentObject {
    // These reference currentType_ and pictureBits_, which IsColourPicture reads while an object
    // is converted. The destructor resets both on every return path of ConvertObject.
    int32_t& type;
    int32_t& bits;
    CurrentObject(int32_t& t, int32_t& b, int32_t objectType, int32_t pictureBits)
        : type(t), bits(b) {
        type = objectType;
        bits = pictureBits;
    }
    ~CurrentObject() { type = bits = 0; }
};

}  // namespace

// Sizes outside 0..kMaxSide return before the image is allocated and before valid_ is set to true,
// so such a driver has no image to draw into.
CImageDriver::CImageDriver(const MASK_HEADER& mask) : mask_(mask) {
    const bool alongWidth = (mask.flags & kMaskAlongWidth) != 0;
    // A print line runs along the rounded dimension: it must fill whole
    // 16-dot words, and the offset moves the face in the same steps.
    if (mask.width < 0 || mask.height < 0 || mask.width > kMaxSide || mask.height > kMaxSide)
        return;
    // Only the dimension a print line runs along is rounded up to whole 16-dot words. For example,
    // width 1010 with kMaskAlongWidth becomes 1024 while the height stays as given.
    width_ = alongWidth ? roundUp16(mask.width) : mask.width;
    height_ = alongWidth ? mask.height : roundUp16(mask.height);
    const int32_t x = std::clamp(mask.xOffset, -kMaxSide, kMaxSide);
    const int32_t y = std::clamp(mask.yOffset, -kMaxSide, kMaxSide);
    // The offset is clamped first, then rounded up in the same dimension as the size. For example,
    // -17 becomes -16 and 17 becomes 32.
    xOffset_ = alongWidth ? roundUp16(x) : x;
    yOffset_ = alongWidth ? y : roundUp16(y);
    // The image holds one byte per dot, all zero (no ink).
    image_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // Text expands its placeholders as missing until some other line maker replaces this one.
    lineMaker_ = LineWithoutVariables;
    valid_ = true;
}

CImageDriver::~CImageDriver() = default;

int32_t CImageDriver::GetLineLength() const {
    return (mask_.flags & kMaskAlongWidth) ? width_ : height_;
}

int32_t CImageDriver::GetLineCount() const {
    return (mask_.flags & kMaskAlongWidth) ? height_ : width_;
}

// Clears all ink and the dirty flag but keeps the image size.
void CImageDriver::DeleteImage() {
    std::fill(image_.begin(), image_.end(), uint8_t{0});
    dirty_ = false;
}

int64_t CImageDriver::DotOffset(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
    // In along-width masks the image is stored row by row.
    if (mask_.flags & kMaskAlongWidth) return int64_t{y} * width_ + x;
    // Otherwise it is stored column by column, with x reversed. With width 32 and height 20, dot
    // (31,0) is at offset 0 and dot (0,0) is at offset 620.
    return int64_t{width_ - 1 - x} * height_ + y;
}

bool CImageDriver::IsColourPicture() const {
    return (currentType_ == kObjPicture || currentType_ == kObjPhoto) && pictureBits_ > 1;
}

// Colour layers take 0..31, the inverse of one component. The black layer takes 0..255 from the
// average. For red 0x0000FF, yellow gives 31, magenta 31, cyan 0 and black 170.
int32_t CImageDriver::GetOutColor(uint32_t colour) const {
    colour &= kWhite;
    // The varnish layer is all or nothing: any colour but white gets full varnish.
    if (layer_ == kLayerVarnish) return colour == kWhite ? 0 : 255;
    const bool colourLayer = layer_ >= kLayerYellow && layer_ <= kLayerCyan;
    // Black comes from the black layer alone, unless it is suppressed.
    if (colour == 0 && !blackSuppressed_ && colourLayer && !IsColourPicture()) return 0;
    // Colour pictures get no black ink.
    if (layer_ == kLayerBlack && IsColourPicture()) return 0;
    switch (layer_) {
        case kLayerYellow:
            return 31 - Blue(colour) / 8;
        case kLayerMagenta:
            return 31 - Green(colour) / 8;
        case kLayerCyan:
            return 31 - Red(colour) / 8;
        case kLayerBlack:
            return 255 - (Red(colour) + Green(colour) + Blue(colour)) / 3;
        default:
            return 0;
    }
}

// Each set bit of the 1-bit source stores `value` at its dot; clear bits leave the image
// unchanged. The result is the number of dots stored, and rows and columns outside the image are
// cut. For example, rect.left -3 starts at source column 3.
int32_t CImageDriver::OutImage(int32_t value, int32_t rowBytes, int32_t rows, const VxRect& rect,
                               const uint8_t* bits) {
    if (!bits || rowBytes <= 0 || rows <= 0) return 0;
    const int64_t cols = std::min<int64_t>(int64_t{rect.right} - rect.left, int64_t{rowBytes} * 8);
    const int64_t lines = std::min<int64_t>(int64_t{rect.bottom} - rect.top, rows);
    const int64_t x0 = std::max<int64_t>(0, -int64_t{rect.left});
    const int64_t x1 = std::min<int64_t>(cols, int64_t{width_} - rect.left);
    const int64_t y0 = std::max<int64_t>(0, -int64_t{rect.top});
    const int64_t y1 = std::min<int64_t>(lines, int64_t{height_} - rect.top);
    if (x1 <= x0 || y1 <= y0) return 0;
    // Along a source row the image offset moves by one dot, or by a whole
    // print line backwards when the lines run across the ticket.
    const int64_t step = (mask_.flags & kMaskAlongWidth) ? 1 : -int64_t{height_};
    const auto ink = static_cast<uint8_t>(value);
    int32_t written = 0;
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        const int64_t base = DotOffset(static_cast<int32_t>(rect.left + x0),
                                       static_cast<int32_t>(rect.top + y));
        for (int64_t x = x0; x < x1; ++x) {
            // A whole zero byte is skipped only when it starts on a source byte boundary and all
            // eight of its dots lie inside the clip.
            if ((x & 7) == 0 && x + 8 <= x1 && row[x >> 3] == 0) {
                x += 7;
                continue;
            }
            if (row[x >> 3] & (0x80 >> (x & 7))) {
                image_[static_cast<std::size_t>(base + (x - x0) * step)] = ink;
                ++written;
            }
        }
    }
    if (written) dirty_ = true;
    return written;
}

int32_t CImageDriver::ConvertObject(const OBJ_PROPERTY& object, std::span<const uint8_t> data) {
    errorText_.clear();
    // In mono mode the yellow, magenta and cyan layers receive nothing at all.
    if (monoMode_ && layer_ >= kLayerYellow && layer_ <= kLayerCyan) return 0;
    const bool picture = object.type == kObjPicture || object.type == kObjPhoto;
    int32_t bits = 0;
    if (picture) {
        // A picture whose data does not parse counts as depth 0, so it is not treated as a colour
        // picture.
        if (const auto dib = vendrix::ParseDib(data)) bits = dib->bitsPerDot;
    }
    CurrentObject current(currentType_, pictureBits_, object.type, bits);
    const bool fill = !(object.flags & kObjNoFill);
    const bool frame = !(object.flags & kObjNoFrame);
    int32_t dots = 0;
    switch (object.type) {
        case kObjPicture:
            dots = ConvertBitmap(object, data);
            // The fill rectangle stands in for a picture only when the bitmap stored no dots, for
            // example on a layer that takes no picture of that depth.
            if (dots == 0 && fill) dots += ConvertRect(object, true);
            if (frame) dots += ConvertRect(object, false);
            return dots;
        case kObjPhoto:
            dots = ConvertBitmap(object, data);
            if (frame) dots += ConvertRect(object, false);
            return dots;
        case kObjRectangle:
        case kObjEllipse: {
            const Shape shape = object.type == kObjRectangle ? Shape::Rectangle : Shape::Ellipse;
            if (fill) dots += ConvertShape(object, shape, true);
            if (frame) dots += ConvertShape(object, shape, false);
            return dots;
        }
        case kObjLine:
            return ConvertLine(object);
        case kObjText:
        case kObjText2:
            return ConvertTextObject(object, data);
        case kObjBarcode:
            return ConvertBarcode(object);
        default:
            return 0;
    }
}

int32_t CImageDriver::ConvertTextObject(const OBJ_PROPERTY& object,
                                        std::span<const uint8_t> data) {
    // The data holds a FONT_RECORD followed by the text. strnlen keeps unterminated text within
    // the span.
    if (data.size() < kFontRecordSize) return 0;
    FONT_RECORD font;
    std::memcpy(&font, data.data(), kFontRecordSize);
    const char* text = reinterpret_cast<const char*>(data.data()) + kFontRecordSize;
    const std::string source(text, strnlen(text, data.size() - kFontRecordSize));
    const char* line = lineMaker_ ? lineMaker_(source.c_str()) : source.c_str();
    // A null line from the line maker fails the object.
    if (!line) return VX_E_HANDLE;
    // A line starting with ESC draws nothing and counts as no dots.
    if (line[0] == kEscape) return 0;
    // The line lives in a shared buffer that drawing may not outlast.
    const std::string copy(line);
    int32_t dots = 0;
    if (!(object.flags & kObjNoFill)) {
        const int32_t n = ConvertText(object, copy.c_str(), font, true);
        // A negative count is an error; it is returned before the text pass runs.
        if (n < 0) return n;
        dots += n;
    }
    const int32_t n = ConvertText(object, copy.c_str(), font, false);
    return n < 0 ? n : dots + n;
}
