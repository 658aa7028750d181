/*
 * Gives the simulator tests a host end and hand-built frames. asciiFrame, binaryFrame, sioCommand
 * and sioHostAck each lay out their wire format and add a check that is the complement of an 8-bit
 * sum. RawLink owns a single descriptor for a loopback TCP connection, a raw pseudo-terminal or a
 * Unix packet socket; moving it hands the descriptor over, and destruction closes it. readFrame
 * and readLine gather bytes in pending_, so bytes read beyond one frame or line wait for the next
 * call. readPacket takes one packet straight from the socket. Each read waits against a deadline
 * with poll and throws std::runtime_error on timeout or when the peer closes.
 */
#include "raw_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace simtest {

namespace {

// The sum runs over [from, to) and only its low 8 bits survive the complement; for example
// ~(01+00+54+03) = ~58 = A7.
std::uint8_t complementOfSum(const Bytes& b, std::size_t from, std::size_t to) {
    unsigned sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += b[i];
    return static_cast<std::uint8_t>(~sum);
}

// Uppercase digits, high nibble first: 0xA7 gives 'A' then '7'.
void appendHex(Bytes& out, std::uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    out.push_back(static_cast<std::uint8_t>(digits[b >> 4]));
    out.push_back(static_cast<std::uint8_t>(digits[b & 15]));
}

// 7C, A5 and DA go out as DA followed by b+26: 7C becomes DA A2, A5 becomes DA CB, and DA becomes
// DA 00 because 0x100 wraps to 00 in the cast.
void appendSioEscaped(Bytes& out, std::uint8_t b) {
    if (b == 0x7C || b == 0xA5 || b == 0xDA) {
        out.push_back(0xDA);
        out.push_back(static_cast<std::uint8_t>(b + 0x26));
    } else {
        out.push_back(b);
    }
}

}  // namespace

// The text's characters are copied byte for byte; the string's size, not a terminator, sets the
// length.
Bytes bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Two uppercase digits per byte with no separators; an empty input gives an empty string.
std::string hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string out(b.size() * 2, '0');
    for (std::size_t i = 0; i < b.size(); ++i) {
        out[2 * i] = digits[b[i] >> 4];
        out[2 * i + 1] = digits[b[i] & 15];
    }
    return out;
}

Bytes asciiFrame(std::uint8_t target, std::uint8_t source, char letter, const Bytes& data) {
    Bytes f{0x1F};
    appendHex(f, target);
    appendHex(f, source);
    f.push_back(static_cast<std::uint8_t>(letter));
    for (std::uint8_t b : data) appendHex(f, b);
    // The check covers the hex characters and the letter after the start byte, not the byte values
    // themselves; the test's worked frame "0100T0102" gives 27.
    appendHex(f, complementOfSum(f, 1, f.size()));
    f.push_back(0x04);
    return f;
}

Bytes binaryFrame(std::uint8_t target, std::uint8_t source, char letter, const Bytes& data) {
    // The check is taken over the unescaped target, source, letter and data. It is then escaped
    // like any other byte if it is one of the five special values.
    Bytes plain{target, source, static_cast<std::uint8_t>(letter)};
    plain.insert(plain.end(), data.begin(), data.end());
    plain.push_back(complementOfSum(plain, 0, plain.size()));
    Bytes f{0x1F};
    for (std::uint8_t b : plain) {
        if (b == 0x02 || b == 0x03 || b == 0x04 || b == 0x1F || b == 0xA0) {
            f.push_back(0xA0);
            // 02, 03, 04, 1F and A0 become A0 followed by b+60; for example 03 becomes A0 63, and
            // A0 becomes A0 00 after wrapping.
            f.push_back(static_cast<std::uint8_t>(b + 0x60));
        } else {
            f.push_back(b);
        }
    }
    f.push_back(0x04);
    return f;
}

Bytes sioCommand(char letter, const Bytes& data) {
    // Start A5, kind 09, destination 1F, source 01. Because the check is computed over f after
    // escaping, it covers the start byte and the escaped data as sent.
    Bytes f{0xA5, 0x09, 0x1F, 0x01, static_cast<std::uint8_t>(letter)};
    for (std::uint8_t b : data) appendSioEscaped(f, b);
    appendSioEscaped(f, complementOfSum(f, 0, f.size()));
    f.push_back(0x7C);
    return f;
}

Bytes sioHostAck(std::uint8_t address) {
    // Start A5, kind 02, the given address, then source 01, a check over those four bytes, and end
    // 7C.
    Bytes f{0xA5, 0x02, address, 0x01};
    f.push_back(complementOfSum(f, 0, f.size()));
    f.push_back(0x7C);
    return f;
}

RawLink RawLink::tcp(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw std::runtime_error("cannot connect to the simulator");
    return RawLink(fd);
}

RawLink RawLink::pty(const std::string& path) {
    // O_NOCTTY stops the terminal from becoming the controlling terminal. cfmakeraw turns off line
    // editing and translation so bytes such as 04 arrive unchanged. tcflush drops input already
    // queued before the test starts.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIFLUSH);
    return RawLink(fd);
}

RawLink RawLink::usb(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // At most size-1 characters are copied into the zeroed address, so the path stays terminated;
    // a longer path is cut short.
    std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw std::runtime_error("cannot connect to the packet socket");
    return RawLink(fd);
}

// The moved-from link gets -1, so its destructor closes nothing and the descriptor is closed once.
RawLink::RawLink(RawLink&& other) noexcept : fd_(other.fd_), pending_(std::move(other.pending_)) {
    other.fd_ = -1;
}

RawLink::~RawLink() {
    if (fd_ >= 0) ::close(fd_);
}

void RawLink::send(const Bytes& b) {
    // A short write counts as a failure; nothing is retried.
    if (::write(fd_, b.data(), b.size()) != static_cast<ssize_t>(b.size()))
        throw std::runtime_error("write failed");
}

// The time left is truncated to whole milliseconds. Under 1 ms it returns false without polling,
// and a poll error is treated like a timeout.
bool RawLink::waitReadable(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
}

Bytes RawLink::readFrame(std::uint8_t start, std::uint8_t end, std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        std::size_t s = 0;
        while (s < pending_.size() && pending_[s] != start) ++s;
        // The frame runs to the first end byte after the start, even if another start byte lies
        // between them.
        for (std::size_t e = s + 1; e < pending_.size(); ++e) {
            if (pending_[e] == end) {
                Bytes frame(pending_.begin() + s, pending_.begin() + e + 1);
                pending_.erase(pending_.begin(), pending_.begin() + e + 1);
                return frame;
            }
        }
        // The deadline is fixed once per call, so the bound limits all waits together, not each
        // read.
        if (!waitReadable(deadline)) throw std::runtime_error("no frame from the simulator");
        std::uint8_t buffer[512];
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("simulator connection closed");
        // One read may bring several frames or part of one; whatever is not used stays in pending_
        // for the next call.
        pending_.insert(pending_.end(), buffer, buffer + n);
    }
}

// Uses the same pending_ as readFrame, so text and frames may be read in turn from one stream; a
// '\r' before the newline stays in the line.
std::string RawLink::readLine(std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        for (std::size_t e = 0; e < pending_.size(); ++e) {
            if (pending_[e] == '\n') {
                std::string line(pending_.begin(), pending_.begin() + e);
                pending_.erase(pending_.begin(), pending_.begin() + e + 1);
                return line;
            }
        }
        if (!waitReadable(deadline)) throw std::runtime_error("no line from the simulator");
        std::uint8_t buffer[512];
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("simulator connection closed");
        pending_.insert(pending_.end(), buffer, buffer + n);
    }
}

// Each recv on a seqpacket socket returns one whole message, up to 2048 bytes. pending_ is neither
// used nor filled here.
Bytes RawLink::readPacket(std::chrono::milliseconds bound) {
    if (!waitReadable(std::chrono::steady_clock::now() + bound))
        throw std::runtime_error("no packet from the simulator");
    std::uint8_t buffer[2048];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) throw std::runtime_error("packet socket closed");
    return Bytes(buffer, buffer + n);
}

}  // namespace simtest
