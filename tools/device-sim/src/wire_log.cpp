/*
 * Formats wire records as text and keeps a bounded, oldest-first history of them.
 */
#include "wire_log.h"

#include <algorithm>
#include <cstdio>

namespace devsim {

std::string WireRecord::line() const {
    std::string out = fromHost ? "rx " : "tx ";
    out += form + ' ' + status + ' ';
    // A letter is shown as one byte through toHex, and -1 prints as "-", the same as empty data or
    // raw bytes.
    if (letter < 0) {
        out += '-';
    } else {
        std::uint8_t b = static_cast<std::uint8_t>(letter);
        out += toHex(ByteView(&b, 1));
    }
    out += ' ';
    out += data.empty() ? "-" : toHex(data);
    out += ' ';
    out += raw.empty() ? "-" : toHex(raw);
    return out;
}

void WireLog::add(WireRecord record) {
    if (trace_) std::fprintf(stderr, "%s\n", record.line().c_str());
    // At capacity the oldest record is dropped before the new one is stored.
    if (records_.size() == capacity_) records_.pop_front();
    records_.push_back(std::move(record));
}

std::vector<const WireRecord*> WireLog::last(bool fromHost, std::size_t count) const {
    std::vector<const WireRecord*> out;
    for (auto it = records_.rbegin(); it != records_.rend() && out.size() < count; ++it)
        if (it->fromHost == fromHost) out.push_back(&*it);
    // Collected newest first, then reversed; the pointers stay valid until add drops those records
    // or clear runs.
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace devsim
