// What crossed the wire, both ways, so that tests can check exact bytes.
// Keeps the most recent records only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "bytes.h"

namespace devsim {

struct WireRecord {
    bool fromHost = true;
    std::string form;    // ascii, binary, sio, sio-ack, usb, usb-link, garbage
    std::string status;  // ok, badsum, malformed, foreign (addressed to another device)
    int letter = -1;     // command letter or USB code; -1 when none
    Bytes data;
    Bytes raw;
    // One line: "rx|tx FORM STATUS LETTER DATA RAW" (hex; "-" for none).
    std::string line() const;
};

class WireLog {
  public:
    explicit WireLog(std::size_t capacity = 1024) : capacity_(capacity) {}
    void add(WireRecord record);
    // The last `count` records of one direction, oldest first.
    std::vector<const WireRecord*> last(bool fromHost, std::size_t count) const;
    void clear() { records_.clear(); }
    // Also print every record on standard error (--verbose).
    void setTrace(bool on) { trace_ = on; }

  private:
    std::size_t capacity_;
    bool trace_ = false;
    std::deque<WireRecord> records_;
};

}  // namespace devsim
