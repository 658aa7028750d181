#include "port/parallel_transport.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "frame/records.h"
#include "frame/settings.h"
#include "port/write_all.h"

namespace zr {
namespace {

constexpr int32_t kFileWriteTimeoutMs = 2000;

// Buffers what one fill brought in; the reader takes it piecewise.
struct StreamBuffer {
    uint8_t bytes[kStreamBufferSize] = {};
    int32_t position = 0;
    int32_t count = 0;

    int32_t take(uint8_t* out, int32_t length) {
        int32_t n = length < count ? length : count;
        std::memcpy(out, bytes + position, static_cast<size_t>(n));
        position += n;
        count -= n;
        return n;
    }
};

// A path that is not a parallel-port device: a printer device file, a
// regular file, a FIFO.
class FileParallel final : public ParallelTransport {
  public:
    explicit FileParallel(int fd) : fd_(fd) {}
    ~FileParallel() override { ::close(fd_); }

    bool hasRegisters() const override { return false; }
    int32_t readStatus() override { return kStatusReady; }
    int32_t writeControl(uint8_t) override { return 0; }
    int32_t writeData(uint8_t) override { return 0; }
    int fd() const override { return fd_; }

    int32_t read(uint8_t* buffer, int32_t length) override {
        if (length <= 0) return 0;
        if (stream_.count == 0) {
            sleepMs(1);
            ssize_t n = ::read(fd_, stream_.bytes, sizeof stream_.bytes);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return ZR_E_READ;
            stream_.position = 0;
            stream_.count = n > 0 ? static_cast<int32_t>(n) : 0;
        }
        return stream_.take(buffer, length);
    }

    int32_t write(const uint8_t* bytes, int32_t length) override {
        return writeAll(fd_, bytes, length, writeTimeoutMs_) ? 0 : ZR_E_WRITE;
    }

    void dropInput() override { stream_.count = stream_.position = 0; }

    int32_t setWriteTimeout(int32_t ms) override {
        writeTimeoutMs_ = ms;
        return 0;
    }

  private:
    int fd_;
    int32_t writeTimeoutMs_ = kFileWriteTimeoutMs;
    StreamBuffer stream_;
};

// The kernel's parallel-port device: status, control and data registers
// through ppdev, so the IEEE 1284 handshakes run here byte by byte.
class DeviceParallel final : public ParallelTransport {
  public:
    explicit DeviceParallel(int fd) : fd_(fd) {}
    ~DeviceParallel() override {
        (void)ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }

    bool hasRegisters() const override { return true; }
    int fd() const override { return fd_; }

    int32_t readStatus() override {
        unsigned char v = 0;
        return ioctl(fd_, PPRSTATUS, &v) == 0 ? v : ZR_E_READ;
    }
    int32_t writeControl(uint8_t value) override {
        unsigned char v = value;
        return ioctl(fd_, PPWCONTROL, &v) == 0 ? 0 : ZR_E_WRITE;
    }
    int32_t writeData(uint8_t value) override {
        unsigned char v = value;
        return ioctl(fd_, PPWDATA, &v) == 0 ? 0 : ZR_E_WRITE;
    }

    int32_t read(uint8_t* buffer, int32_t length) override {
        if (length <= 0) return 0;
        if (stream_.count == 0) {
            int32_t n = nibbleRead(stream_.bytes, kStreamBufferSize);
            if (n < 0) return n;
            stream_.position = 0;
            stream_.count = n;
        }
        return stream_.take(buffer, length);
    }

    int32_t write(const uint8_t* bytes, int32_t length) override {
        return compatibilityWrite(bytes, length);
    }

    void dropInput() override { stream_.count = stream_.position = 0; }
    int32_t setWriteTimeout(int32_t) override { return 0; }

  private:
    // Forward channel (compatibility mode): per byte wait for not busy,
    // selected and no paper end, put the byte out and pulse the strobe.
    // After 10000 idle polls each further poll sleeps 10 ms; after 11000
    // the write gives up.
    int32_t compatibilityWrite(const uint8_t* bytes, int32_t length) {
        writeControl(0x0C);
        for (int32_t i = 0; i < length; ++i) {
            int passes = 0;
            for (;;) {
                int32_t st = readStatus();
                if (st >= 0 && (st & 0xB0) == 0x90) break;
                if (++passes >= 11000) {
                    writeControl(0x0C);
                    return ZR_E_WRITE;
                }
                if (passes >= 10000) sleepMs(10);
            }
            writeData(bytes[i]);
            writeControl(0x0D);
            writeControl(0x0C);
        }
        return 0;
    }

    // Waits until (status & mask) == want; false after `ms`.
    bool waitStatus(uint8_t mask, uint8_t want, int32_t ms) {
        uint32_t start = tickMs();
        for (;;) {
            int32_t st = readStatus();
            if (st >= 0 && (st & mask) == want) return true;
            if (static_cast<int32_t>(tickMs() - start) >= ms) return false;
        }
    }

    // Bits 3, 4, 5 and the inverted bit 7 of the status form one nibble.
    static uint8_t nibbleOf(int32_t st) {
        return static_cast<uint8_t>(((st >> 3) & 0x07) | ((~st >> 4) & 0x08));
    }

    // Reverse channel (nibble mode): negotiate, then two nibbles per byte
    // until the peripheral lowers its data-available line.
    int32_t nibbleRead(uint8_t* out, int32_t capacity) {
        int32_t st = readStatus();
        if (st < 0) return ZR_E_READ;
        if (!(st & kStatusNotBusy)) {  // peripheral busy: nothing to read
            sleepMs(2);
            return 0;
        }
        writeData(0x00);
        writeControl(0x06);
        if (!waitStatus(0x78, 0x38, 100)) {
            writeControl(0x0C);
            return 0;
        }
        writeControl(0x07);
        writeControl(0x06);
        writeControl(0x04);
        bool acked = waitStatus(kStatusAck, kStatusAck, 1000);
        st = readStatus();
        if (!acked || st < 0 ||
            ((st & kStatusError) && (st & kStatusPaperEnd))) {  // no data available
            writeControl(0x0C);
            return 0;
        }
        bool missed = false;
        int32_t count = 0;
        while (count < capacity) {
            uint8_t lo = 0, hi = 0;
            for (int half = 0; half < 2; ++half) {
                writeControl(0x06);
                if (!waitStatus(kStatusAck, 0, 12)) missed = true;
                int32_t s = readStatus();
                (half == 0 ? lo : hi) = nibbleOf(s < 0 ? 0 : s);
                writeControl(0x04);
                if (!waitStatus(kStatusAck, kStatusAck, 12)) missed = true;
            }
            out[count++] = static_cast<uint8_t>(lo | (hi << 4));
            if (missed) break;
            int32_t after = readStatus();
            if (after < 0 || (after & kStatusError)) break;  // fault line high: last byte
        }
        writeControl(0x0C);
        sleepMs(2);
        return missed ? ZR_E_READ : count;
    }

    int fd_;
    StreamBuffer stream_;
};

}  // namespace

std::unique_ptr<ParallelTransport> openParallel(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ioctl(fd, PPCLAIM) == 0) return std::make_unique<DeviceParallel>(fd);
    return std::make_unique<FileParallel>(fd);
}

ParallelTransport* parallelOf(Transport* transport) {
    return dynamic_cast<ParallelTransport*>(transport);
}

}  // namespace zr
