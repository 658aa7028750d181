/*
 * Maps fault kinds to the names the control interface uses, formats an armed fault as text, and
 * carries out the two steps of fault handling. FaultTable::take picks the fault for one command
 * and counts it down; applyFault then rewrites the reply. Device::dispatch calls take first and
 * applyFault afterwards, running the module in between only for kinds whose commandRuns() is true.
 */
#include "faults.h"

#include <array>
#include <cstdio>
#include <utility>

namespace devsim {

namespace {
// Kinds with their control names; faultKindName returns "?" for any kind not listed here.
constexpr std::array<std::pair<FaultKind, const char*>, 9> kNames{{
    {FaultKind::Silent, "silent"},
    {FaultKind::NoAnswer, "noanswer"},
    {FaultKind::Refuse, "refuse"},
    {FaultKind::Reject, "reject"},
    {FaultKind::BadChecksum, "badsum"},
    {FaultKind::Echo, "echo"},
    {FaultKind::Status, "status"},
    {FaultKind::UsbError, "usberror"},
    {FaultKind::Delay, "delay"},
}};
}  // namespace

std::optional<FaultKind> faultKindByName(const std::string& name) {
    for (const auto& [kind, text] : kNames)
        if (name == text) return kind;
    return std::nullopt;
}

std::string faultKindName(FaultKind kind) {
    for (const auto& [k, text] : kNames)
        if (k == kind) return text;
    return "?";
}

std::string Fault::describe() const {
    // Example: a Status fault with value 0x03, remaining 2 and letters "AB" reads "fault status 03
    // 2 on=AB"; with remaining -1 the count is printed as "always".
    std::string out = "fault " + faultKindName(kind);
    if (kind == FaultKind::Status || kind == FaultKind::UsbError) {
        char hex[4];
        // The 4-byte buffer holds the two hex digits a uint8_t needs plus the terminator.
        std::snprintf(hex, sizeof hex, "%02X", value);
        out += ' ';
        out += hex;
    }
    if (kind == FaultKind::Delay) out += " " + std::to_string(delayMs);
    out += remaining < 0 ? " always" : " " + std::to_string(remaining);
    if (!letters.empty()) out += " on=" + letters;
    return out;
}

std::optional<Fault> FaultTable::take(std::uint8_t letter, bool overUsb) {
    // Faults are tried in the order they were added; only the first one that passes both filters
    // is returned and counted down.
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->kind == FaultKind::UsbError && !overUsb) continue;
        if (!it->letters.empty() &&
            it->letters.find(static_cast<char>(letter)) == std::string::npos)
            continue;
        Fault hit = *it;
        // A remaining of 0 or below is never decremented, so -1 lasts until cleared. At 1 the
        // fault is copied, counted to 0 and erased; the copy is returned and the iterator is not
        // used after the erase.
        if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
        return hit;
    }
    return std::nullopt;
}

Reply applyFault(const Fault& fault, Reply normal) {
    // Kinds that keep the command's outcome only set a field on the normal reply; the others
    // discard it and build a fresh Reply.
    switch (fault.kind) {
        case FaultKind::Silent: {
            Reply r;
            r.ack = false;
            return r;
        }
        case FaultKind::NoAnswer:
            normal.answers.clear();
            return normal;
        case FaultKind::Refuse: {
            Reply r;
            r.ackLetter = 'q';
            return r;
        }
        case FaultKind::Reject:
            return Reply::answer('R');
        case FaultKind::BadChecksum:
            normal.corruptChecksum = true;
            return normal;
        case FaultKind::Echo:
            normal.echo = true;
            return normal;
        case FaultKind::Delay:
            normal.lateBy = std::chrono::milliseconds(fault.delayMs);
            return normal;
        case FaultKind::Status:
            return Reply::answer('F', Bytes{fault.value});
        case FaultKind::UsbError: {
            Reply r;
            r.usbError = fault.value;
            return r;
        }
    }
    // Reached only for a value outside the enumerators; the normal reply passes through unchanged.
    return normal;
}

}  // namespace devsim
