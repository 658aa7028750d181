/*
 * Implements the scripted device. Each instance registers itself for its handle and installs
 * static read and write callbacks there. A write records the frame and runs the rule, which queues
 * reply bytes, and later reads drain that queue; deferred bytes are released after a set number of
 * empty reads. The frame builders encode ASCII, escaped binary and SIO frames on their own, for
 * comparing with what the library sends.
 */
#include "scripted_device.h"

#include <cstdio>

namespace linktest {
namespace {
// The callbacks receive only a handle, so they find their device here. A newer device on a handle
// replaces the older one.
ScriptedDevice* g_devices[ZR_MAX_COMM_HANDLES] = {};

void putHex(Bytes& out, uint8_t v) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v);
    out.push_back(static_cast<uint8_t>(text[0]));
    out.push_back(static_cast<uint8_t>(text[1]));
}
}  // namespace

ScriptedDevice::ScriptedDevice(int32_t handle, Rule rule)
    : handle_(handle), rule_(std::move(rule)) {
    g_devices[handle] = this;
    ZR_SetReadFunc(handle, readFn);
    ZR_SetWriteFunc(handle, writeFn);
}

ScriptedDevice::~ScriptedDevice() {
    g_devices[handle_] = nullptr;
}

int32_t ScriptedDevice::readFn(int32_t handle, unsigned char* buffer, int32_t length) {
    ScriptedDevice* d = g_devices[handle];
    // Deferred bytes are released only when the queue is empty and the counter has run down. With
    // 3, the reads see 3, 2 and 1 and return nothing; the fourth sees 0 and gets the bytes.
    if (d && d->toHost_.empty() && !d->later_.empty() && d->emptyReadsLeft_-- <= 0) {
        d->queue(d->later_);
        d->later_.clear();
    }
    int32_t n = 0;
    while (d && n < length && !d->toHost_.empty()) {
        buffer[n++] = d->toHost_.front();
        d->toHost_.pop_front();
    }
    // No device, or nothing queued, gives 0: an empty read.
    return n;
}

int32_t ScriptedDevice::writeFn(int32_t handle, const unsigned char* bytes, int32_t length) {
    ScriptedDevice* d = g_devices[handle];
    if (!d) return ZR_E_HANDLE;
    Bytes written(bytes, bytes + length);
    d->writes_.push_back(written);
    // The rule runs inside the write, so its reply is ready for the host's next read.
    if (d->rule_) d->rule_(*d, written);
    return 0;
}

Bytes asciiFrame(uint8_t target, uint8_t source, char command, const Bytes& data) {
    Bytes f{0x1F};
    putHex(f, target);
    putHex(f, source);
    f.push_back(static_cast<uint8_t>(command));
    for (uint8_t b : data) putHex(f, b);
    uint8_t sum = 0;
    // The sum covers the hex text after the start byte, so addresses and data count as digits.
    for (size_t i = 1; i < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
    putHex(f, static_cast<uint8_t>(~sum));
    f.push_back(0x04);
    return f;
}

Bytes binaryFrame(uint8_t target, uint8_t source, char command, const Bytes& data) {
    Bytes body{target, source, static_cast<uint8_t>(command)};
    body.insert(body.end(), data.begin(), data.end());
    uint8_t sum = 0;
    // Here the sum is over the raw bytes, before escaping.
    for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
    body.push_back(static_cast<uint8_t>(~sum));
    Bytes f{0x1F};
    for (uint8_t b : body) {
        // Each control byte becomes 0xA0 followed by the byte + 0x60, for example 0x03 becomes A0
        // 63. The checksum is escaped the same way.
        if (b == 0x02 || b == 0x03 || b == 0x04 || b == 0x1F || b == 0xA0) {
            f.push_back(0xA0);
            f.push_back(static_cast<uint8_t>(b + 0x60));
        } else {
            f.push_back(b);
        }
    }
    f.push_back(0x04);
    return f;
}

// A command below 0 leaves out the letter, as acknowledgements do.
Bytes sioFrame(uint8_t kind, uint8_t dest, uint8_t source, int command, const Bytes& data) {
    Bytes f{0xA5, kind, dest, source};
    if (command >= 0) f.push_back(static_cast<uint8_t>(command));
    auto put = [&f](uint8_t b) {
        if (b == 0x7C || b == 0xA5 || b == 0xDA) {
            f.push_back(0xDA);
            f.push_back(static_cast<uint8_t>(b + 0x26));
        } else {
            f.push_back(b);
        }
    };
    for (uint8_t b : data) put(b);
    uint8_t sum = 0;
    // Unlike the binary frame, this sum includes the start byte and takes the data as escaped.
    for (uint8_t b : f) sum = static_cast<uint8_t>(sum + b);
    // The checksum is escaped too: 0x7C, 0xA5 or 0xDA becomes 0xDA followed by the byte + 0x26.
    put(static_cast<uint8_t>(~sum));
    f.push_back(0x7C);
    return f;
}

std::string hex(const Bytes& bytes) {
    std::string s;
    char t[3];
    for (uint8_t b : bytes) {
        std::snprintf(t, sizeof t, "%02X", b);
        s += t;
    }
    return s;
}

}  // namespace linktest
