// How the simulated printers read the layer data a host sends them. This is
// the printer's side, written from the data formats:
//
// Colour data (raw channel, after "ESC GS layer 30 x y lines dots "):
//   a byte with the top bit set is a count n (low seven bits) and the next
//   byte is the value of n dots; any other byte is one dot. The header says
//   how many dots come, then a CR.
//
// Black data (raw channel, after "ESC Z"; OPOS, uncompressed on the wire,
// decoded here for checks):
//   count c with the top bit set: c & 0x7F copies of the next byte;
//   count c otherwise: c bytes follow as they are.
//   Raw channel: '[' makes the next byte plain data (ESC, CR and '[' come
//   escaped); an unescaped CR ends the layer.
//   OPOS form: the byte of a copy may come as 0xA0 and the byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytes.h"

namespace devsim {

class ColorLayerDecoder {
  public:
    explicit ColorLayerDecoder(std::size_t dots) : expected_(dots) { dots_.reserve(dots); }

    // Takes bytes until the layer is whole; returns how many it took.
    std::size_t feed(ByteView bytes);
    bool complete() const { return dots_.size() == expected_; }
    // A run reached beyond the dots the header announced (cut off).
    bool overran() const { return overran_; }
    const Bytes& dots() const { return dots_; }

  private:
    std::size_t expected_;
    Bytes dots_;
    int pendingRun_ = -1;  // a count read, its value not yet (-1: none)
    bool overran_ = false;
};

class ShapeDecoder {
  public:
    enum class Channel { Raw, Opos };
    explicit ShapeDecoder(Channel channel) : channel_(channel) {}

    // Raw channel: takes bytes up to and including the CR that ends the
    // layer, and nothing after it. OPOS form: takes everything.
    std::size_t feed(ByteView bytes);
    bool ended() const { return ended_; }
    // Every record was whole and no control byte came unescaped.
    bool intact() const { return intact_ && state_ == State::Count && !escaped_; }
    const Bytes& bytes() const { return bytes_; }

  private:
    enum class State { Count, RunValue, Literal };
    void take(std::uint8_t b);

    Channel channel_;
    State state_ = State::Count;
    int count_ = 0;
    bool escaped_ = false;
    bool ended_ = false;
    bool intact_ = true;
    Bytes bytes_;
};

// OPOS header data: 0xA0 before a byte makes it plain data.
Bytes unescapeOpos(ByteView bytes);

}  // namespace devsim
