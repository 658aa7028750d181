/*
 * Records each guest-card request under a mutex as a JSON entry with a running number, local time,
 * method, path, operation, headers, and the body twice: as decoded text and as hex. It keeps at
 * most kLimit entries and, separately, the raw bytes of the latest body.
 */
#include "request_log.h"

#include "sim_time.h"
#include "wire_text.h"

namespace serversim {

namespace {

// Each byte becomes two uppercase hex digits, high nibble first, so byte 0xE4 gives "E4" and the
// exact wire bytes survive next to the decoded text.
std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

}  // namespace

void RequestLog::add(const httplib::Request& req, const std::string& op) {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [k, v] : req.headers) headers[k] = v;
    // The header object is built before taking the lock; count_ is not reset by clear(), so entry
    // numbers keep rising for the whole run.
    std::lock_guard lock(mutex_);
    entries_.push_back({{"n", ++count_},
                        {"time", nowLocal().wire()},
                        {"method", req.method},
                        {"path", req.path},
                        {"op", op},
                        {"headers", headers},
                        {"body", cp1252ToUtf8(req.body)},
                        {"body_hex", hexOf(req.body)}});
    // The oldest entry is dropped when the 501st arrives; lastBody_ is kept apart from this
    // trimming.
    if (entries_.size() > kLimit) entries_.pop_front();
    lastBody_ = req.body;
}

nlohmann::json RequestLog::list() const {
    std::lock_guard lock(mutex_);
    return nlohmann::json(entries_);
}

std::string RequestLog::lastBody() const {
    std::lock_guard lock(mutex_);
    return lastBody_;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    lastBody_.clear();
}

}  // namespace serversim
