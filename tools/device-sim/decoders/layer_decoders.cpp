/*
 * Printer-side decoders for two run-length layer formats, fed in chunks. Each feed consumes bytes
 * only up to its own end condition and returns how many it used, so the caller can pass the rest
 * on. ColorLayerDecoder stops once it holds the dot count given at construction. ShapeDecoder
 * strips the channel's escaping in feed and hands data bytes to take, a count, run-value and
 * literal state machine.
 */
#include "layer_decoders.h"

#include <algorithm>

namespace devsim {

namespace {
constexpr std::uint8_t kTopBit = 0x80;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kRawEscape = '[';
constexpr std::uint8_t kOposEscape = 0xA0;
}  // namespace

// The loop stops as soon as the layer is complete, so bytes after the last dot stay with the
// caller.
std::size_t ColorLayerDecoder::feed(ByteView bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && !complete()) {
        const std::uint8_t b = bytes[used++];
        if (pendingRun_ >= 0) {
            const std::size_t room = expected_ - dots_.size();
            const std::size_t n = static_cast<std::size_t>(pendingRun_);
            // A run longer than the remaining room is cut to fit and flagged. With 10 dots
            // expected and 8 held, 0x85 then 0x00 adds two zeros and sets overran_.
            if (n > room) overran_ = true;
            dots_.insert(dots_.end(), std::min(n, room), b);
            pendingRun_ = -1;
        } else if (b & kTopBit) {
            pendingRun_ = b & 0x7F;
        } else {
            dots_.push_back(b);
        }
    }
    return used;
}

std::size_t ShapeDecoder::feed(ByteView bytes) {
    std::size_t used = 0;
    // used advances after each byte except the unescaped ESC, which is left for the caller. The
    // ending CR is still consumed.
    while (used < bytes.size() && !ended_) {
        const std::uint8_t b = bytes[used];
        if (channel_ == Channel::Raw) {
            if (escaped_) {
                escaped_ = false;
                take(b);
            } else if (b == kRawEscape) {
                escaped_ = true;
            } else if (b == kCr) {
                ended_ = true;
            } else if (b == kEsc) {
                // A command begins: the layer was cut short. The ESC is the
                // next command's, not ours.
                intact_ = false;
                ended_ = true;
                break;
            } else {
                take(b);
            }
        } else if (state_ == State::RunValue && !escaped_ && b == kOposEscape) {
            escaped_ = true;
        } else {
            escaped_ = false;
            take(b);
        }
        ++used;
    }
    return used;
}

// For example, 0x83 0x41 yields "AAA", and 0x02 0x41 0x42 yields "AB". A literal count of 0 stays
// in Count as an empty record.
void ShapeDecoder::take(std::uint8_t b) {
    switch (state_) {
        case State::Count:
            count_ = b & 0x7F;
            if (b & kTopBit) {
                state_ = State::RunValue;
            } else if (count_ > 0) {
                state_ = State::Literal;
            }
            break;
        case State::RunValue:
            bytes_.insert(bytes_.end(), static_cast<std::size_t>(count_), b);
            state_ = State::Count;
            break;
        case State::Literal:
            bytes_.push_back(b);
            if (--count_ == 0) state_ = State::Count;
            break;
    }
}

Bytes unescapeOpos(ByteView bytes) {
    Bytes out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // An escaping 0xA0 is dropped and the byte after it is kept, so A0 A0 gives one A0. A lone
        // 0xA0 at the end stays as data.
        if (bytes[i] == kOposEscape && i + 1 < bytes.size()) ++i;
        out.push_back(bytes[i]);
    }
    return out;
}

}  // namespace devsim
