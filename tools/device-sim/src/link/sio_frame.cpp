/*
 * Encodes and decodes SIO frames. Only data and checksum are escaped, and the checksum covers the
 * header and escaped data as they travel. The decoder therefore notes where the checksum begins on
 * the wire and sums the raw bytes before it. Acknowledgements carry no letter or data, only the
 * header and checksum.
 */
#include "link/sio_frame.h"

namespace devsim {

namespace {

// Adding 0x26 maps 0x7C to 0xA2 and 0xA5 to 0xCB; 0xDA wraps to 0x00.
void appendEscaped(Bytes& out, std::uint8_t b) {
    if (b == kSioEnd || b == kSioStart || b == kSioEscape) {
        out.push_back(kSioEscape);
        out.push_back(static_cast<std::uint8_t>(b + 0x26));
    } else {
        out.push_back(b);
    }
}

std::uint8_t complementOfSum(ByteView bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(~sum);
}

}  // namespace

Bytes encodeSioFrame(const SioFrame& frame, bool corruptChecksum) {
    Bytes out{kSioStart, frame.kind, frame.dest, frame.source};
    if (!frame.isAck()) {
        out.push_back(frame.letter);
        for (std::uint8_t b : frame.data) appendEscaped(out, b);
    }
    // For an acknowledgement this sums just start, kind, dest and source.
    std::uint8_t check = complementOfSum(out);
    if (corruptChecksum) ++check;
    appendEscaped(out, check);
    out.push_back(kSioEnd);
    return out;
}

DecodedSio decodeSioFrame(ByteView raw) {
    DecodedSio result;
    if (raw.size() < 6 || raw.front() != kSioStart || raw.back() != kSioEnd) return result;
    SioFrame& f = result.frame;
    f.kind = raw[1];
    f.dest = raw[2];
    f.source = raw[3];
    const std::size_t endAt = raw.size() - 1;
    if (f.isAck()) {
        // Acknowledgements come unescaped from the host, escaped from devices.
        Bytes rest;
        for (std::size_t i = 4; i < endAt; ++i) {
            // An escape byte directly before the end byte has nothing to pair with and is taken
            // literally.
            if (raw[i] == kSioEscape && i + 1 < endAt) {
                rest.push_back(static_cast<std::uint8_t>(raw[++i] - 0x26));
            } else {
                rest.push_back(raw[i]);
            }
        }
        // An acknowledgement must carry exactly one checksum byte after unescaping.
        if (rest.size() != 1) return result;
        result.wellFormed = true;
        result.checksumOk = complementOfSum(raw.first(4)) == rest[0];
        return result;
    }
    // Seven bytes is the shortest command: start, kind, dest, source, letter, check, end.
    if (raw.size() < 7) return result;
    f.letter = raw[4];
    // Unescape data and checksum, remembering where the checksum started on
    // the wire: the sum covers every byte before it as sent.
    Bytes plain;
    std::size_t lastStart = 5;
    for (std::size_t i = 5; i < endAt; ++i) {
        // For A5 09 1F 01 L DA A2 C 7C, the loop ends with lastStart 7, so the sum covers indexes
        // 0-6 and the data is the single byte 0x7C.
        lastStart = i;
        if (raw[i] == kSioEscape) {
            if (i + 1 >= endAt) return result;
            plain.push_back(static_cast<std::uint8_t>(raw[++i] - 0x26));
        } else {
            plain.push_back(raw[i]);
        }
    }
    // An empty result means no checksum byte; data itself may be empty.
    if (plain.empty()) return result;
    f.data.assign(plain.begin(), plain.end() - 1);
    result.wellFormed = true;
    result.checksumOk = complementOfSum(raw.first(lastStart)) == plain.back();
    return result;
}

}  // namespace devsim
