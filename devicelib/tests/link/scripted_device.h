// A device played by the test inside the process, through the library's
// user read and write functions: whatever the library writes is recorded
// and handed to a reply rule; what the rule queues is what the library
// reads. Frames are built here independently of the library's encoder.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "zorlink32.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

class ScriptedDevice {
  public:
    using Rule = std::function<void(ScriptedDevice&, const Bytes& written)>;

    // Installs itself on the comm handle (one device per handle).
    explicit ScriptedDevice(int32_t handle, Rule rule = {});
    ~ScriptedDevice();

    void queue(const Bytes& bytes) { toHost_.insert(toHost_.end(), bytes.begin(), bytes.end()); }
    // Bytes the device sends once its line has turned around: the host
    // finds nothing to read `emptyReads` times, then these.
    void queueLater(const Bytes& bytes, int emptyReads = 3) {
        later_ = bytes;
        emptyReadsLeft_ = emptyReads;
    }
    void setRule(Rule rule) { rule_ = std::move(rule); }
    const std::vector<Bytes>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    size_t pending() const { return toHost_.size(); }

  private:
    static int32_t readFn(int32_t handle, unsigned char* buffer, int32_t length);
    static int32_t writeFn(int32_t handle, const unsigned char* bytes, int32_t length);

    int32_t handle_;
    Rule rule_;
    std::deque<uint8_t> toHost_;
    Bytes later_;
    int emptyReadsLeft_ = 0;
    std::vector<Bytes> writes_;
};

// Frames as a device sends them.
Bytes asciiFrame(uint8_t target, uint8_t source, char command, const Bytes& data);
Bytes binaryFrame(uint8_t target, uint8_t source, char command, const Bytes& data);
Bytes sioFrame(uint8_t kind, uint8_t dest, uint8_t source, int command, const Bytes& data);
std::string hex(const Bytes& bytes);

}  // namespace linktest
