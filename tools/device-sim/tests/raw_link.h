// A host end for the simulator's tests: raw bytes over a TCP connection, a
// pseudo-terminal or the packet socket, plus frames built by hand from the
// wire formats (independently of the simulator's codecs).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& text);
std::string hex(const Bytes& b);

// ASCII link frame: 1F, target and source as hex, letter, data as hex, check, 04.
Bytes asciiFrame(std::uint8_t target, std::uint8_t source, char letter, const Bytes& data);
// Binary link frame with escaping of 02 03 04 1F A0.
Bytes binaryFrame(std::uint8_t target, std::uint8_t source, char letter, const Bytes& data);
// SIO command frame from the host (kind 09, dest 1F, source 01).
Bytes sioCommand(char letter, const Bytes& data);
// SIO acknowledgement from the host to the device address.
Bytes sioHostAck(std::uint8_t address);

class RawLink {
  public:
    static RawLink tcp(int port);
    static RawLink pty(const std::string& path);
    static RawLink usb(const std::string& path);  // packet socket
    RawLink(RawLink&& other) noexcept;
    ~RawLink();

    void send(const Bytes& bytes);
    // Reads up to and including `end` after `start` (bytes before `start`
    // are dropped). Throws std::runtime_error when nothing complete arrives
    // within the bound.
    Bytes readFrame(std::uint8_t start, std::uint8_t end,
                    std::chrono::milliseconds bound = std::chrono::seconds(5));
    Bytes readLinkFrame() { return readFrame(0x1F, 0x04); }
    // One text line without its newline.
    std::string readLine(std::chrono::milliseconds bound = std::chrono::seconds(5));
    Bytes readSioFrame() { return readFrame(0xA5, 0x7C); }
    // One packet (packet socket only).
    Bytes readPacket(std::chrono::milliseconds bound = std::chrono::seconds(5));

  private:
    explicit RawLink(int fd) : fd_(fd) {}
    bool waitReadable(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    Bytes pending_;
};

}  // namespace simtest
