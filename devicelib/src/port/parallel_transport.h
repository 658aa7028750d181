// Parallel port: the Linux parallel-port device (/dev/parport*, register
// access through ppdev ioctls: IEEE 1284 compatibility-mode writes and
// nibble-mode reads), or any other path as a plain file that always reads
// as ready and selected.
#pragma once

#include <memory>
#include <string>

#include "port/transport.h"

namespace zr {

// Status register bits (as on the wire: busy is inverted by the hardware).
inline constexpr uint8_t kStatusError = 0x08;  // high = no error (nFault)
inline constexpr uint8_t kStatusSelect = 0x10;
inline constexpr uint8_t kStatusPaperEnd = 0x20;
inline constexpr uint8_t kStatusAck = 0x40;
inline constexpr uint8_t kStatusNotBusy = 0x80;
// What a plain file reports: not busy, acknowledge high, selected, no error.
inline constexpr uint8_t kStatusReady = 0xD8;

class ParallelTransport : public Transport {
  public:
    // True when the path is a parallel-port device with register access.
    virtual bool hasRegisters() const = 0;
    // Status register (0..255) or a negative code.
    virtual int32_t readStatus() = 0;
    virtual int32_t writeControl(uint8_t value) = 0;
    virtual int32_t writeData(uint8_t value) = 0;
};

// Opens the path; nullptr when it cannot be opened at all.
std::unique_ptr<ParallelTransport> openParallel(const std::string& path);

// The parallel transport of a port, or nullptr.
ParallelTransport* parallelOf(Transport* transport);

}  // namespace zr
