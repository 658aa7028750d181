// Misbehaviour on command: the control interface arms faults, and the next
// matching commands are answered wrongly. A fault lasts for a number of
// commands or until it is cleared (reset).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module.h"

namespace devsim {

enum class FaultKind {
    Silent,       // no acknowledgement, no answer; the command is not carried out
    NoAnswer,     // acknowledged and carried out, but no answer follows
    Refuse,       // refused with "q" instead of the acknowledgement
    Reject,       // acknowledged, then rejected with "R"
    BadChecksum,  // carried out; the last frame sent has a wrong checksum
    Echo,         // the host's own frame comes back first, then the usual reply
    Status,       // acknowledged, then "F" with the given status byte
    UsbError,     // USB only: an error packet with the given error number
    Delay,        // the usual reply, acknowledgement included, comes late
};

struct Fault {
    FaultKind kind = FaultKind::Silent;
    int remaining = 1;       // commands still affected; -1 = until cleared
    std::string letters;     // commands affected; empty = every command
    std::uint8_t value = 0;  // status byte or USB error number
    int delayMs = 0;         // for Delay

    // Whether the module handling the command still runs under this fault.
    bool commandRuns() const {
        return kind == FaultKind::NoAnswer || kind == FaultKind::BadChecksum ||
               kind == FaultKind::Echo || kind == FaultKind::Delay;
    }
    std::string describe() const;
};

std::optional<FaultKind> faultKindByName(const std::string& name);
std::string faultKindName(FaultKind kind);

class FaultTable {
  public:
    void add(Fault fault) { faults_.push_back(std::move(fault)); }
    void clear() { faults_.clear(); }
    // The first armed fault matching the letter, counted down by one. USB
    // error faults only match commands that came over USB.
    std::optional<Fault> take(std::uint8_t letter, bool overUsb);
    const std::vector<Fault>& armed() const { return faults_; }

  private:
    std::vector<Fault> faults_;
};

// Turns the reply the device would give into the faulty one.
Reply applyFault(const Fault& fault, Reply normal);

}  // namespace devsim
