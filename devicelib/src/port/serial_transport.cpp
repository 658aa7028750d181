/*
 * Drives a serial line through termios. openConfigured opens the path non-blocking and configures
 * a raw line with the requested framing. SerialTransport keeps the descriptor together with the
 * settings so it can reopen the same port when I/O fails. Reads are served from a 256-byte pending
 * buffer that fill refills after polling for up to 1 ms, and write sends every byte within a
 * deadline. Both paths try three times, reopening between attempts, before returning ZR_E_READ or
 * ZR_E_WRITE.
 */
#include "port/serial_transport.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "frame/settings.h"
#include "port/write_all.h"

namespace zr {
namespace {

// This counts attempts, not retries: fill and write each give up after three failed tries.
constexpr int kFailureLimit = 3;
// The write deadline is writeTotalMs_ + writePerByteMs_ * length. For example, 100 bytes give 1000
// + 100 = 1100 ms, until setWriteTimeout replaces this with a flat value.
constexpr int32_t kWriteConstantMs = 1000;  // write total = 1 ms per byte + 1000 ms

// 0 means termios has no constant for this rate (7100 and 7200 among the allowed ones). configure
// then falls back to setCustomBaudrate.
speed_t speedConstant(int32_t baudrate) {
    switch (baudrate) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return 0;
    }
}

// Raw 8-bit line without flow control; results are ignored on purpose: a
// port that opens but cannot be configured is used as it is.
void configure(int fd, const SerialSettings& s) {
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        // Clears the size, parity, stop-bit and hardware flow-control bits so only the bits set
        // below apply. CLOCAL ignores the modem status lines and CREAD enables the receiver.
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        tio.c_cflag |= CLOCAL | CREAD;
        switch (s.dataBits) {
            case 5:
                tio.c_cflag |= CS5;
                break;
            case 6:
                tio.c_cflag |= CS6;
                break;
            case 7:
                tio.c_cflag |= CS7;
                break;
            // Any data bit count other than 5, 6 or 7 gives 8.
            default:
                tio.c_cflag |= CS8;
                break;
        }
        // A parity letter other than O or E, in either case, leaves parity off.
        if (s.parity == 'O' || s.parity == 'o') tio.c_cflag |= PARENB | PARODD;
        if (s.parity == 'E' || s.parity == 'e') tio.c_cflag |= PARENB;
        if (s.stopBits != 1) tio.c_cflag |= CSTOPB;  // two, or one and a half
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With VMIN and VTIME at 0, read returns at once with whatever is there; the 1 ms wait
        // comes from poll in fill.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (speed_t sp = speedConstant(s.baudrate)) cfsetspeed(&tio, sp);
        (void)tcsetattr(fd, TCSANOW, &tio);
    }
    // This runs after tcsetattr so the custom rate is not overwritten by it. It also runs when
    // tcgetattr failed.
    if (!speedConstant(s.baudrate)) setCustomBaudrate(fd, s.baudrate);
    // DTR and RTS are dropped right after opening; setLine raises them on request.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIC, &lines);
    (void)ioctl(fd, TIOCEXCL);
}

int openConfigured(const SerialSettings& s) {
    int fd = ::open(s.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) configure(fd, s);
    return fd;
}

class SerialTransport final : public Transport {
  public:
    SerialTransport(int fd, SerialSettings s) : fd_(fd), settings_(std::move(s)) {}
    ~SerialTransport() override { closeFd(); }

    int32_t read(uint8_t* buffer, int32_t length) override {
        if (length <= 0) return 0;
        if (count_ == 0) {
            int32_t r = fill();
            // A 0 from fill (nothing within 1 ms) or a negative code is passed straight back.
            if (r <= 0) return r;
        }
        // Hands out at most what remains. For example, length 10 with 4 pending gives 4, and the
        // next call refills.
        int32_t n = length < count_ ? length : count_;
        std::memcpy(buffer, pending_ + position_, static_cast<size_t>(n));
        position_ += n;
        count_ -= n;
        return n;
    }

    int32_t write(const uint8_t* bytes, int32_t length) override {
        for (int attempt = 0; attempt < kFailureLimit; ++attempt) {
            // A closed descriptor, left by a failed reopen, counts as a failed attempt and leads
            // to another reopen.
            if (fd_ >= 0 && writeAll(fd_, bytes, length, writeTotalMs_ + writePerByteMs_ * length))
                return 0;
            // reopen also discards buffered input, because closeFd resets count_ and position_.
            reopen();
        }
        return ZR_E_WRITE;
    }

    void dropInput() override {
        // Clears both the local buffer and the driver's input queue.
        count_ = position_ = 0;
        if (fd_ >= 0) (void)tcflush(fd_, TCIFLUSH);
    }

    int fd() const override { return fd_; }

    int32_t setWriteTimeout(int32_t ms) override {
        if (fd_ < 0) return ZR_E_SETUP;
        writeTotalMs_ = ms;
        // The per-byte part is zeroed, so from now on the deadline is ms whatever the length.
        writePerByteMs_ = 0;
        return 0;
    }

    int32_t setLine(int32_t line, bool on) override {
        // Only 1 (DTR) and 2 (RTS) can be driven; any other number fails with ZR_E_HANDSHAKE.
        int bits = line == 1 ? TIOCM_DTR : line == 2 ? TIOCM_RTS : 0;
        if (!bits || fd_ < 0) return ZR_E_HANDSHAKE;
        return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 ? 0 : ZR_E_HANDSHAKE;
    }

    int32_t getLine(int32_t line) override {
        static constexpr int kBits[] = {TIOCM_CTS, TIOCM_DSR, TIOCM_RNG, TIOCM_CAR};
        if (line < 3 || line > 6 || fd_ < 0) return ZR_E_ASCII_CHECKSUM;
        int status = 0;
        if (ioctl(fd_, TIOCMGET, &status) != 0) return ZR_E_ASCII_CHECKSUM;
        return (status & kBits[line - 3]) ? 1 : 0;
    }

  private:
    // Reads what has arrived within 1 ms. A failing read is a lost port:
    // close, reopen with the stored settings and read again, -6 after three.
    int32_t fill() {
        position_ = 0;
        for (int attempt = 0; attempt < kFailureLimit; ++attempt) {
            if (fd_ >= 0) {
                pollfd p{fd_, POLLIN, 0};
                int ready = ::poll(&p, 1, 1);
                // No data within the poll is not a failure: 0 is returned without a reopen.
                if (ready == 0) return 0;
                if (ready > 0 && (p.revents & POLLIN)) {
                    ssize_t n = ::read(fd_, pending_, sizeof pending_);
                    if (n > 0) {
                        count_ = static_cast<int32_t>(n);
                        return count_;
                    }
                    // EAGAIN (the descriptor is non-blocking) and EINTR count as no data. A read
                    // of 0 bytes or any other error falls through to the reopen.
                    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
                } else if (ready < 0 && errno == EINTR) {
                    return 0;
                }
            }
            // Reached on a poll error other than EINTR, on hangup or error without POLLIN, on an
            // end-of-file read, or when there is no descriptor.
            reopen();
        }
        return ZR_E_READ;
    }

    void reopen() {
        closeFd();
        // fd_ stays -1 when the open fails. The next attempt then tries to reopen again.
        fd_ = openConfigured(settings_);
    }

    void closeFd() {
        if (fd_ >= 0) {
            // A pseudo-terminal keeps the exclusive flag past the close while
            // its other end is open: an ordinary user could not open it again.
            (void)ioctl(fd_, TIOCNXCL);
            ::close(fd_);
        }
        fd_ = -1;
        count_ = position_ = 0;
    }

    int fd_;
    SerialSettings settings_;
    int32_t writeTotalMs_ = kWriteConstantMs;
    int32_t writePerByteMs_ = 1;
    // fill always stores from index 0. position_ is the next byte to hand out and count_ is how
    // many remain.
    uint8_t pending_[256] = {};
    int32_t position_ = 0;
    int32_t count_ = 0;
};

}  // namespace

// Accepts 7100 and 7200 in addition to the rates in speedConstant; those two can only be set
// through setCustomBaudrate.
bool isAllowedBaudrate(int32_t baudrate) {
    switch (baudrate) {
        case 1200:
        case 2400:
        case 4800:
        case 7100:
        case 7200:
        case 9600:
        case 19200:
        case 38400:
        case 57600:
        case 115200:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<Transport> openSerial(const SerialSettings& settings) {
    // A port that opens but cannot be configured is still returned.
    int fd = openConfigured(settings);
    if (fd < 0) return nullptr;
    return std::make_unique<SerialTransport>(fd, settings);
}

}  // namespace zr
