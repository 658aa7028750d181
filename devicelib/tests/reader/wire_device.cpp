/*
 * Fakes the far end of a comm handle inside the test process. A WirePipe registers itself in a
 * handle-indexed table and is installed as the handle's read and write functions: every write is
 * kept in `written` and handed to `onWrite`, and reads drain whatever was queued. LinkDevice and
 * LptPrinter put a pipe's writes back together into frames or command texts, record them, and
 * queue replies on the same pipe before the library's next read. UsbPrinter instead serves a Unix
 * packet socket from its own thread, with scripts and received packets shared under a mutex.
 * usePortMap writes the port map file each device is opened through.
 */
#include "wire_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "zorlink32.h"

namespace wiretest {

namespace {

// One pipe per comm handle, indexed by handle, because the read and write callbacks are plain
// functions that only get the handle; `at` throws for a handle of ZR_MAX_COMM_HANDLES or more.
std::array<WirePipe*, ZR_MAX_COMM_HANDLES> pipes{};

int32_t pipeRead(int32_t handle, unsigned char* buffer, int32_t length) {
    return pipes.at(static_cast<size_t>(handle))->read(buffer, length);
}
int32_t pipeWrite(int32_t handle, const unsigned char* bytes, int32_t length) {
    return pipes.at(static_cast<size_t>(handle))->write(bytes, length);
}

// Digits by subtraction; letters are folded to lower case by `| 0x20`, so 'B' (0x42) becomes 'b'
// and 'b' - 'a' + 10 gives 11.
uint8_t hexValue(uint8_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

// The pipe is entered in the table before the callbacks are installed, so the first callback finds
// it; a second pipe on the same handle replaces the first.
WirePipe::WirePipe(int32_t handle) : handle_(handle) {
    pipes.at(static_cast<size_t>(handle)) = this;
    ZR_SetReadFunc(handle, pipeRead);
    ZR_SetWriteFunc(handle, pipeWrite);
}

WirePipe::~WirePipe() {
    pipes.at(static_cast<size_t>(handle_)) = nullptr;
}

void WirePipe::queue(const Bytes& bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

// Never waits: returns fewer bytes than asked, or 0 when nothing is queued.
int32_t WirePipe::read(unsigned char* buffer, int32_t length) {
    int32_t n = 0;
    while (n < length && !pending_.empty()) {
        buffer[n++] = pending_.front();
        pending_.pop_front();
    }
    return n;
}

// `onWrite` runs inside the library's write, so any reply it queues is ready by the library's next
// read; the result is 0 whatever was written.
int32_t WirePipe::write(const unsigned char* bytes, int32_t length) {
    const Bytes run(bytes, bytes + length);
    written.insert(written.end(), run.begin(), run.end());
    if (onWrite) onWrite(run);
    return 0;
}

// Layout is 0x1F, target and source as two hex digits each, the letter as a raw byte, each data
// byte as two hex digits, then the checksum and 0x04. The checksum is the inverted 8-bit sum of
// the text before it, taken before 0x1F is put in front: for target 0, source 1, 'Q' and no data,
// "0001Q" sums to 274, which is 18 modulo 256, and ~18 gives "ED".
Bytes asciiFrame(uint8_t target, uint8_t source, uint8_t letter, const Bytes& data) {
    std::string body;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", target);
    body += hex;
    std::snprintf(hex, sizeof hex, "%02X", source);
    body += hex;
    body += static_cast<char>(letter);
    for (uint8_t b : data) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        body += hex;
    }
    uint8_t sum = 0;
    for (char c : body) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(~sum));
    body += hex;
    body.insert(body.begin(), '\x1F');
    body.push_back('\x04');
    return Bytes(body.begin(), body.end());
}

// The checksum (inverted 8-bit sum of target, source, letter and data) is appended before
// escaping, so it is escaped too. Each byte 02, 03, 04, 1F or A0 becomes A0 followed by the byte
// plus 0x60: 04 becomes A0 64, and A0 becomes A0 00 because the sum wraps. This leaves 0x1F and
// 0x04 to appear only as delimiters.
Bytes binaryFrame(uint8_t target, uint8_t source, uint8_t letter, const Bytes& data) {
    Bytes plain{target, source, letter};
    plain.insert(plain.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : plain) sum = static_cast<uint8_t>(sum + b);
    plain.push_back(static_cast<uint8_t>(~sum));
    Bytes out{0x1F};
    for (uint8_t b : plain) {
        if (b == 0x02 || b == 0x03 || b == 0x04 || b == 0x1F || b == 0xA0) {
            out.push_back(0xA0);
            out.push_back(static_cast<uint8_t>(b + 0x60));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0x04);
    return out;
}

LinkDevice::LinkDevice(int32_t handle, bool binary) : pipe(handle), binary_(binary) {
    pipe.onWrite = [this](const Bytes& run) { consume(run); };
}

// Bytes collect across write runs. Any 0x1F throws away what came before it and starts a new
// frame, and a 0x04 closes the frame only once at least six bytes have gathered behind a 0x1F. Six
// is the shortest binary frame: 1F, target, source, letter, checksum, 04.
void LinkDevice::consume(const Bytes& bytes) {
    for (uint8_t b : bytes) {
        if (b == 0x1F) partial_.clear();
        partial_.push_back(b);
        if (b == 0x04 && partial_.size() >= 6 && partial_.front() == 0x1F) {
            handleFrame(partial_);
            partial_.clear();
        }
    }
}

void LinkDevice::handleFrame(const Bytes& raw) {
    Command command;
    if (binary_) {
        Bytes plain;
        // Walks only the bytes between the two delimiters. An A0 directly before the closing 0x04
        // is kept as it is rather than pairing with the terminator.
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            if (raw[i] == 0xA0 && i + 2 < raw.size()) {
                plain.push_back(static_cast<uint8_t>(raw[++i] - 0x60));
            } else {
                plain.push_back(raw[i]);
            }
        }
        // The plain bytes are target, source, letter, data and checksum, so four is the least that
        // carries a letter. The data is taken between the letter and the checksum, and the
        // checksum is not checked.
        if (plain.size() < 4) return;
        command.letter = plain[2];
        command.data.assign(plain.begin() + 3, plain.end() - 1);
    } else {
        // ASCII layout is 1F, two target digits, two source digits, the letter at index 5, data
        // digit pairs from index 6, two checksum digits and 04, so nine bytes is a frame with no
        // data. `i + 3 < size` stops the pairs before the checksum.
        if (raw.size() < 9) return;
        command.letter = raw[5];
        for (size_t i = 6; i + 3 < raw.size(); i += 2) {
            command.data.push_back(
                static_cast<uint8_t>(hexValue(raw[i]) << 4 | hexValue(raw[i + 1])));
        }
    }
    // Acks are neither recorded nor answered, so an ack never draws another ack.
    if (command.letter == 'Q') return;  // the host acknowledging our answer
    commands.push_back(command);
    frames.push_back(raw);
    auto encode = [this](uint8_t letter, const Bytes& data) {
        return binary_ ? binaryFrame(0, 1, letter, data) : asciiFrame(0, 1, letter, data);
    };
    // Each command gets a 'Q' ack from device 1 to host 0, queued ahead of the answer. A script
    // returning an empty optional leaves only the ack.
    pipe.queue(encode('Q', {}));
    std::optional<Answer> answer = Answer{'F', {0x80}};
    if (auto it = scripts_.find(command.letter); it != scripts_.end()) answer = it->second(command);
    if (answer) pipe.queue(encode(answer->letter, answer->data));
}

// Only queued: the library sees the frame on its next read.
void LinkDevice::sendUnsolicited(const Answer& answer) {
    pipe.queue(binary_ ? binaryFrame(0, 1, answer.letter, answer.data)
                       : asciiFrame(0, 1, answer.letter, answer.data));
}

// The temporary stream is flushed and closed at the end of its statement, so the file is complete
// before the variable points to it. Any earlier map file at that path is overwritten.
void usePortMap(const std::string& path, const std::string& lines) {
    std::ofstream(path) << lines;
    ::setenv("ZORLINK32_PORTS", path.c_str(), 1);
}

// The port file is created with one zero byte and named as LPT1. The pipe is installed only after
// the open succeeds; a failed open throws before any callbacks are set.
LptPrinter::LptPrinter(int32_t handle) {
    const std::string file = (dir / "lpt1").string();
    std::ofstream(file).put('\0');
    usePortMap((dir / "ports.conf").string(), "LPT1 = " + file + "\n");
    if (ZR_OpenPort(handle, 301, 0) != 0) throw std::runtime_error("cannot open LPT1");
    pipe.emplace(handle);
    pipe->onWrite = [this](const Bytes& run) { consume(run); };
}

// ESC drops whatever came before it and starts a text; CR ends it. "KE" takes the next queued
// status or "0", other texts are answered from `answers` if listed, and anything else stays
// silent. For example, ESC "KE" CR with nothing queued is recorded as "KE" and answered "0\r".
void LptPrinter::consume(const Bytes& bytes) {
    for (uint8_t b : bytes) {
        if (b == 0x1B) {
            partial_.clear();
            continue;
        }
        if (b != 0x0D) {
            partial_.push_back(b);
            continue;
        }
        const std::string command(partial_.begin(), partial_.end());
        partial_.clear();
        commands.push_back(command);
        if (command == "KE") {
            std::string status = "0";
            if (!statusAnswers.empty()) {
                status = statusAnswers.front();
                statusAnswers.pop_front();
            }
            pipe->queue(status + "\r");
        } else if (auto it = answers.find(command); it != answers.end()) {
            pipe->queue(it->second + "\r");
        }
    }
}

// A sequenced-packet socket keeps message boundaries, so each recv in serve() sees exactly one
// packet. The serving thread starts last, after bind and listen have succeeded, so it never sees
// an unready socket.
UsbPrinter::UsbPrinter() {
    socketPath_ = (dir_ / "usb.sock").string();
    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strncpy(sa.sun_path, socketPath_.c_str(), sizeof sa.sun_path - 1);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(listenFd_, 1) != 0) {
        throw std::runtime_error("cannot listen on the USB socket");
    }
    usePortMap((dir_ / "ports.conf").string(), "USB1 = " + socketPath_ + "\n");
    thread_ = std::thread([this] { serve(); });
}

// serve() polls with a 20 ms timeout and checks the flag each round, so the join returns soon
// after. The sockets are closed only after the join, so the thread never uses a closed descriptor.
UsbPrinter::~UsbPrinter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    thread_.join();
    if (clientFd_ >= 0) ::close(clientFd_);
    ::close(listenFd_);
}

int32_t UsbPrinter::open(int32_t handle) {
    return ZR_OpenPort(handle, 401, 0);
}

void UsbPrinter::answer(uint8_t code, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[code] = std::move(script);
}

// Returns a copy under the lock because the serving thread appends while tests read.
std::vector<UsbPacket> UsbPrinter::received() {
    std::lock_guard lock(mutex_);
    return received_;
}

// Serves one client at a time, polling the client if connected and the listening socket otherwise.
// A failed or empty recv closes the client and goes back to accepting. Two-byte packets get a
// fixed 10 78 reply and are not recorded, and packets under four bytes are ignored. The script is
// copied under the lock but run outside it, so a slow script does not block answer() or
// received().
void UsbPrinter::serve() {
    auto stopping = [this] {
        std::lock_guard lock(mutex_);
        return stop_;
    };
    // Every reply starts 10 78 00 and then the status or answer code. MSG_NOSIGNAL keeps a
    // vanished client from raising SIGPIPE.
    auto send = [this](uint8_t status, const Bytes& data) {
        Bytes packet{0x10, 0x78, 0x00, status};
        packet.insert(packet.end(), data.begin(), data.end());
        ::send(clientFd_, packet.data(), packet.size(), MSG_NOSIGNAL);
    };
    while (!stopping()) {
        pollfd p{clientFd_ >= 0 ? clientFd_ : listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (clientFd_ < 0) {
            clientFd_ = ::accept(listenFd_, nullptr, nullptr);
            continue;
        }
        uint8_t buffer[2048];
        const ssize_t n = ::recv(clientFd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(clientFd_);
            clientFd_ = -1;
            continue;
        }
        if (n == 2) {  // open (10 78) or close (10 F8)
            const uint8_t reply[2] = {0x10, 0x78};
            ::send(clientFd_, reply, 2, MSG_NOSIGNAL);
            continue;
        }
        if (n < 4) continue;
        // Byte 3 is the code and the rest is data; bytes 0 to 2 are not checked. For example, 10
        // 78 00 05 AA gives code 5 and data {AA}.
        UsbPacket packet{buffer[3], Bytes(buffer + 4, buffer + n)};
        Script script;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(packet);
            if (auto it = scripts_.find(packet.code); it != scripts_.end()) script = it->second;
        }
        const std::vector<UsbPacket> replies =
            script ? script(packet) : std::vector<UsbPacket>{{0x01, {}}};
        for (const UsbPacket& reply : replies) send(reply.code, reply.data);
    }
}

}  // namespace wiretest
