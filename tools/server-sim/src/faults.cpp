/*
 * Turns fault descriptions, from the command line or from control JSON, into checked Fault values
 * and writes them back as JSON. FaultBook keeps the active faults under one mutex. The
 * command-line form is first rebuilt as the same JSON object, so both routes go through
 * parseFaultJson's checks. take() hands out the first added fault that matches an operation and
 * counts down its uses. hang() blocks a request thread until clear(), release() or its time limit.
 */
#include "faults.h"

#include <stdexcept>

namespace serversim {

using nlohmann::json;

namespace {

// One table serves both ways: parsing by name and writing by kind.
const std::vector<std::pair<const char*, FaultKind>> kKinds = {
    {"delay", FaultKind::Delay},
    {"http-status", FaultKind::HttpStatus},
    {"broken-xml", FaultKind::BrokenXml},
    {"refuse", FaultKind::Refuse},
    {"hang", FaultKind::Hang},
    {"raw", FaultKind::Raw},
    {"corrupt", FaultKind::Corrupt},
    {"cut", FaultKind::Cut}};

const char* kOps[] = {"any",    "startup",    "produce",     "newcard", "whitelist",
                      "status", "ticketinfo", "getversions", "download"};

FaultKind kindFromName(const std::string& name) {
    for (const auto& [n, k] : kKinds)
        if (name == n) return k;
    throw std::invalid_argument("unknown fault kind \"" + name + "\"");
}

const char* kindName(FaultKind kind) {
    for (const auto& [n, k] : kKinds)
        if (k == kind) return n;
    return "?";
}

// The whole value must be a number. "500" gives 500, while "", "5x" and values beyond int
// (std::stoi throws, and the throw is caught here) all end in the same invalid_argument.
int toInt(const std::string& key, const std::string& value) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != value.size())
        throw std::invalid_argument("fault value " + key + " is not a number: " + value);
    return v;
}

void checkOp(const std::string& op) {
    for (const char* o : kOps)
        if (op == o) return;
    throw std::invalid_argument("unknown operation \"" + op + "\"");
}

}  // namespace

// An explicit process setting wins. Otherwise only the kinds that still send the normal reply
// (delayed, damaged, corrupted or cut) let the request change server state; status, refusal, hang
// and raw replies do not.
bool Fault::processes() const {
    if (process) return *process;
    return kind == FaultKind::Delay || kind == FaultKind::BrokenXml || kind == FaultKind::Corrupt ||
           kind == FaultKind::Cut;
}

// "delay:ms=500,op=produce" becomes {"kind":"delay","ms":500,"op":"produce"}. op, info, body and
// mode stay text, process is true only for "1" or "true", and every other key must be an integer.
// A kind with no colon has no keys. "delay:" or a trailing comma yields an empty pair and throws.
Fault parseFaultOption(const std::string& option) {
    json j;
    auto colon = option.find(':');
    j["kind"] = option.substr(0, colon);
    if (colon != std::string::npos) {
        size_t start = colon + 1;
        while (start <= option.size()) {
            size_t comma = option.find(',', start);
            // When comma is npos, the length wraps around and substr takes the rest of the string.
            std::string pair = option.substr(start, comma - start);
            auto eq = pair.find('=');
            if (eq == std::string::npos) throw std::invalid_argument("expected key=value: " + pair);
            std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
            if (key == "op" || key == "info" || key == "body" || key == "mode")
                j[key] = value;
            else if (key == "process")
                j[key] = value == "1" || value == "true";
            else
                j[key] = toInt(key, value);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return parseFaultJson(j);
}

Fault parseFaultJson(const json& j) {
    Fault f;
    try {
        f.kind = kindFromName(j.at("kind").get<std::string>());
        f.op = j.value("op", f.op);
        checkOp(f.op);
        f.count = j.value("count", 0);
        // "delay_ms" wins over the command line's "ms"; with neither, the delay is 0.
        f.delayMs = j.value("delay_ms", j.value("ms", 0));
        f.status = j.value("status", f.status);
        f.rslt = j.value("rslt", f.rslt);
        f.info = j.value("info", f.info);
        f.body = j.value("body", f.body);
        // Any mode other than "truncated" means garbled.
        f.truncated = j.value("mode", std::string("garbled")) == "truncated";
        if (j.contains("process")) f.process = j["process"].get<bool>();
    } catch (const json::exception& e) {
        throw std::invalid_argument(std::string("bad fault: ") + e.what());
    }
    if (f.count < 0 || f.delayMs < 0)
        throw std::invalid_argument("count and delay must not be negative");
    if (f.kind == FaultKind::HttpStatus && (f.status < 200 || f.status > 599))
        throw std::invalid_argument("HTTP status must be 200..599");
    // The default rslt of -1 passes this check.
    if (f.kind == FaultKind::Refuse && f.rslt >= 0)
        throw std::invalid_argument("a refusal needs a negative rslt");
    return f;
}

// Only the fields that matter for the kind are written; process shows the effective value from
// processes().
json toJson(const Fault& f) {
    json j = {{"kind", kindName(f.kind)},
              {"op", f.op},
              {"count", f.count},
              {"delay_ms", f.delayMs},
              {"process", f.processes()}};
    if (f.kind == FaultKind::HttpStatus) j["status"] = f.status;
    if (f.kind == FaultKind::Refuse) {
        j["rslt"] = f.rslt;
        j["info"] = f.info;
    }
    if (f.kind == FaultKind::Raw) j["body"] = f.body;
    if (f.kind == FaultKind::BrokenXml) j["mode"] = f.truncated ? "truncated" : "garbled";
    return j;
}

void FaultBook::add(Fault f) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(f));
}

void FaultBook::clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    // Bumping generation_ ends every hang() that began before this clear.
    ++generation_;
    released_.notify_all();
}

std::optional<Fault> FaultBook::take(const std::string& op) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        // "any" means any guest-card operation; the update service's
        // requests are only caught by faults that name them.
        bool updateOp = op == "getversions" || op == "download";
        // A fault with op "any" matches "produce" but not "download"; a fault with op "download"
        // matches only download requests.
        if (it->op != op && (it->op != "any" || updateOp)) continue;
        Fault f = *it;
        // count 0 never runs out. With count 2, the fault is handed out twice, the second time
        // with count 1 in the returned copy, and is then erased. The copy is taken before the
        // decrement.
        if (it->count > 0 && --it->count == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

json FaultBook::list() const {
    std::lock_guard lock(mutex_);
    json out = json::array();
    for (const auto& f : faults_) out.push_back(toJson(f));
    return out;
}

void FaultBook::hang(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Only a clear() after this snapshot ends the wait. stopping_ stays set after release(), so
    // any later hang returns at once.
    unsigned start = generation_;
    released_.wait_for(lock, limit, [&] { return stopping_ || generation_ != start; });
}

void FaultBook::release() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    released_.notify_all();
}

}  // namespace serversim
