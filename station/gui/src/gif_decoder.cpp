/*
 * Decodes GIF87a and GIF89a data into frames of palette indices, then builds one full ARGB picture
 * for each frame. Decode reads the header and global palette, then walks the blocks: a graphic
 * control extension fills a Control that readFrame copies into the next image only, after which it
 * is reset. readFrame decodes LZW, reorders interlaced rows and enforces the pixel budgets.
 * ApplyRedTransparency can adjust the decoded frames before Compose replays them onto a canvas.
 * Reader keeps one position: past the end it returns zeros or short spans instead of failing.
 */
#include "gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mirandol::gif {

namespace {

// Far beyond any status picture; they keep hostile data from exhausting memory.
constexpr size_t kMaxPixels = size_t(1) << 22;
constexpr size_t kMaxTotalPixels = size_t(1) << 25;
constexpr size_t kMaxFrames = 4096;
constexpr uint32_t kPureRed = 0xFFFF0000u;

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> data) : data_(data) {}
    // pos_ never passes data_.size(), because byte() and take() both stay in range, so the
    // subtraction cannot wrap.
    bool has(size_t n) const { return data_.size() - pos_ >= n; }
    // At the end this yields 0 without moving, so truncated fields read as zeros.
    uint8_t byte() { return has(1) ? data_[pos_++] : 0; }
    int le16() {
        // This byte is read in its own statement so the two reads happen in order. Bytes 0x34 0x12
        // give 0x1234.
        const int lo = byte();
        return lo | (byte() << 8);
    }
    std::span<const uint8_t> take(size_t n) {
        // The span is cut short at the end of data rather than failing.
        n = std::min(n, data_.size() - pos_);
        auto part = data_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    // The data sub-blocks up to their terminator, joined.
    std::vector<uint8_t> subBlocks() {
        std::vector<uint8_t> out;
        // Each sub-block is a length byte and that many bytes, and a zero length ends the run.
        // Truncated data ends the loop without a terminator.
        while (has(1)) {
            const uint8_t size = byte();
            if (size == 0) break;
            const auto part = take(size);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

std::optional<std::vector<uint32_t>> readPalette(Reader& in, int sizeBits) {
    // Only the low three bits of the flags byte count: 0 gives 2 entries and 7 gives 256, which is
    // 768 bytes.
    const size_t entries = size_t(1) << ((sizeBits & 7) + 1);
    if (!in.has(3 * entries)) return std::nullopt;
    std::vector<uint32_t> palette(entries);
    for (uint32_t& colour : palette) {
        const uint32_t r = in.byte(), g = in.byte(), b = in.byte();
        // Opaque ARGB: r=255, g=0, b=0 gives 0xFFFF0000, the kPureRed value.
        colour = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return palette;
}

// Variable-length LZW as GIF uses it: codes of codeSize+1 bits growing to
// 12, least significant bit first, with clear and end codes.
std::vector<uint8_t> decodeLzw(const std::vector<uint8_t>& data, int minCodeSize, size_t pixels) {
    std::vector<uint8_t> out;
    out.reserve(pixels);
    if (minCodeSize < 2 || minCodeSize > 8) return out;
    // With minCodeSize 8, clear is 256 and end is 257. Lower codes are literal indices, and new
    // entries start at 258.
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::array<uint16_t, 4096> prefix{};
    std::array<uint8_t, 4096> suffix{};
    std::array<uint8_t, 4097> stack{};
    // The value -1 for old means no code since the last clear, so the next code must be a literal.
    int codeSize = minCodeSize + 1, next = clear + 2, old = -1;
    uint8_t first = 0;
    size_t bitPos = 0;
    const size_t bits = data.size() * 8;
    while (out.size() < pixels && bitPos + codeSize <= bits) {
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bitPos)
            code |= ((data[bitPos >> 3] >> (bitPos & 7)) & 1) << i;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end) break;
        if (old < 0) {
            if (code > clear) break;  // no dictionary yet
            first = static_cast<uint8_t>(code);
            out.push_back(first);
            old = code;
            continue;
        }
        const int in = code;
        size_t sp = 0;
        // A code equal to next is the not-yet-stored entry, whose string is old's string followed
        // by its own first byte. first is pushed first so it comes out last.
        if (code >= next) {
            if (code > next) break;  // a code not yet defined
            stack[sp++] = first;
            code = old;
        }
        // Following prefix links pushes the string backwards. The sp bound and the 4097-slot stack
        // leave room for the final root byte.
        while (code > end && sp < 4096) {
            stack[sp++] = suffix[code];
            code = prefix[code];
        }
        first = static_cast<uint8_t>(code);
        stack[sp++] = first;
        while (sp > 0 && out.size() < pixels) out.push_back(stack[--sp]);
        // Once 4096 entries exist, none are added and codes stay 12 bits until a clear.
        if (next < 4096) {
            prefix[next] = static_cast<uint16_t>(old);
            suffix[next] = first;
            // With minCodeSize 8, adding entry 511 makes next 512, so codes widen from 9 to 10
            // bits.
            if (++next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        // old keeps the code as read, not the root it traced to.
        old = in;
    }
    return out;
}

std::vector<uint8_t> deinterlace(const std::vector<uint8_t>& rows, int width, int height) {
    std::vector<uint8_t> out(rows.size());
    size_t source = 0;
    // Interlaced rows are stored as every 8th row from 0, every 8th from 4, every 4th from 2, then
    // every 2nd from 1. For height 5, the stored order is rows 0, 4, 2, 1, 3.
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step, source += width)
            std::memcpy(&out[size_t(y) * width], &rows[source], size_t(width));
    return out;
}

struct Control {
    int transparent = -1, delayCs = 0, disposal = kNone;
};

Control readControl(Reader& in) {
    Control c;
    const auto block = in.subBlocks();
    // A short block leaves the defaults, but its bytes are still consumed.
    if (block.size() < 4) return c;
    c.disposal = (block[0] >> 2) & 7;
    c.delayCs = block[1] | (block[2] << 8);
    if (block[0] & 1) c.transparent = block[3];
    return c;
}

// `totalPixels` counts each frame's own pixels and the canvas that
// Compose() keeps for it.
bool readFrame(Reader& in, const std::vector<uint32_t>& global, const Control& control,
               size_t& totalPixels, Image& image) {
    Frame f;
    f.left = in.le16();
    f.top = in.le16();
    f.width = in.le16();
    f.height = in.le16();
    const uint8_t flags = in.byte();
    if (flags & 0x80) {
        auto local = readPalette(in, flags);
        if (!local) return false;
        f.palette = std::move(*local);
    } else {
        // Without a local palette, the frame copies the global one, which may be empty. Compose
        // then skips every index.
        f.palette = global;
    }
    const int minCodeSize = in.byte();
    const auto data = in.subBlocks();
    const size_t pixels = size_t(f.width) * size_t(f.height);
    // Compose keeps a full canvas copy per frame. A 10x10 frame on a 100x100 canvas costs 10100.
    const size_t cost = pixels + size_t(image.width) * size_t(image.height);
    if (pixels > kMaxPixels || totalPixels + cost > kMaxTotalPixels) return false;
    totalPixels += cost;
    f.indices = decodeLzw(data, minCodeSize, pixels);
    // A short or broken code stream is padded with index 0.
    f.indices.resize(pixels, 0);
    if (flags & 0x40) f.indices = deinterlace(f.indices, f.width, f.height);
    f.transparent = control.transparent;
    f.delayCs = control.delayCs;
    f.disposal = control.disposal;
    image.frames.push_back(std::move(f));
    return true;
}

}  // namespace

std::optional<Image> Decode(std::span<const uint8_t> data) {
    Reader in(data);
    // 13 bytes are needed: the 6-byte signature plus the 7-byte screen descriptor.
    if (!in.has(13)) return std::nullopt;
    const auto signature = in.take(6);
    if (std::memcmp(signature.data(), "GIF87a", 6) != 0 &&
        std::memcmp(signature.data(), "GIF89a", 6) != 0)
        return std::nullopt;
    Image image;
    image.width = in.le16();
    image.height = in.le16();
    if (size_t(image.width) * size_t(image.height) > kMaxPixels) return std::nullopt;
    const uint8_t flags = in.byte();
    in.byte();  // background index: cleared areas stay transparent
    in.byte();  // aspect
    std::vector<uint32_t> global;
    if (flags & 0x80) {
        auto palette = readPalette(in, flags);
        if (!palette) return std::nullopt;
        global = std::move(*palette);
    }
    Control control;
    size_t totalPixels = 0;
    while (in.has(1) && image.frames.size() < kMaxFrames) {
        const uint8_t block = in.byte();
        if (block == 0x3B) break;
        if (block == 0x21) {
            // Other extensions are skipped by reading their sub-blocks.
            if (in.byte() == 0xF9)
                control = readControl(in);
            else
                in.subBlocks();
        } else if (block == 0x2C) {
            // A frame failing its palette or pixel limits ends decoding, but earlier frames are
            // kept.
            if (!readFrame(in, global, control, totalPixels, image)) break;
            control = Control{};
        } else {
            break;  // not a block of a GIF: what came so far stands
        }
    }
    // Data without any image block counts as undecodable.
    if (image.frames.empty()) return std::nullopt;
    return image;
}

void ApplyRedTransparency(Image& image) {
    for (Frame& f : image.frames) {
        std::array<bool, 256> used{};
        // used marks which indices the frame actually draws, so an unused red entry is ignored.
        for (const uint8_t index : f.indices) used[index] = true;
        for (size_t i = 0; i < f.palette.size() && i < used.size(); ++i) {
            if (f.palette[i] == kPureRed && used[i]) {
                f.transparent = static_cast<int>(i);
                break;
            }
        }
        // Every frame gets this disposal, so each one starts from a cleared area wherever it drew.
        f.disposal = kRestoreBackground;
    }
}

std::vector<std::vector<uint32_t>> Compose(const Image& image) {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<uint32_t> canvas(size_t(image.width) * size_t(image.height), 0);
    for (const Frame& f : image.frames) {
        // The snapshot is copied only when the frame asks for it to be restored afterwards.
        const std::vector<uint32_t> before =
            f.disposal == kRestorePrevious ? canvas : std::vector<uint32_t>{};
        // The frame is clipped to the canvas, so parts outside it are never drawn.
        const int x0 = std::max(0, f.left), x1 = std::min(image.width, f.left + f.width);
        const int y0 = std::max(0, f.top), y1 = std::min(image.height, f.top + f.height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t index = f.indices[size_t(y - f.top) * f.width + (x - f.left)];
                // A transparent value of -1 never matches an index, and indices beyond the palette
                // are skipped.
                if (index == f.transparent || index >= f.palette.size()) continue;
                canvas[size_t(y) * image.width + x] = f.palette[index];
            }
        }
        // The picture is stored before disposal, so disposal only shapes what the next frame draws
        // on.
        frames.push_back(canvas);
        if (f.disposal == kRestoreBackground) {
            for (int y = y0; y < y1; ++y)
                std::fill_n(&canvas[size_t(y) * image.width + x0], std::max(0, x1 - x0), 0u);
        } else if (f.disposal == kRestorePrevious) {
            canvas = before;
        }
    }
    return frames;
}

}  // namespace mirandol::gif
