// Faults the simulator injects into its answers, switched on from the
// command line or the control interface. Each fault applies to one
// operation (or to any), for a number of requests or until cleared; the
// first matching fault in the order they were added is used.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace serversim {

enum class FaultKind {
    Delay,       // answer normally after the delay
    HttpStatus,  // answer with this HTTP status and a short text body
    BrokenXml,   // the normal reply, damaged (garbled early or cut short)
    Refuse,      // rslt negative with a message
    Hang,        // read the request, never answer
    Raw,         // this body as the reply, with status 200
    Corrupt,     // a download with one byte changed (wrong digest)
    Cut,         // half of the reply, then the connection is closed
};

struct Fault {
    FaultKind kind = FaultKind::Delay;
    std::string op = "any";  // startup, produce, newcard, whitelist, status, ticketinfo,
                             // getversions, download, any
    int count = 0;           // requests left; 0 = until cleared
    int delayMs = 0;         // also applied before any other kind
    int status = 500;
    int rslt = -1;
    std::string info = "Vorgang vom Server abgelehnt";
    std::string body;             // Raw: UTF-8, sent as windows-1252
    bool truncated = false;       // BrokenXml: cut in half instead of garbling the start
    std::optional<bool> process;  // whether the request still changes the server's state

    bool processes() const;
};

// "kind[:key=value,...]" as on the command line, or a JSON object of the
// control interface; throws std::invalid_argument with the reason.
Fault parseFaultOption(const std::string& option);
Fault parseFaultJson(const nlohmann::json& j);
nlohmann::json toJson(const Fault& f);

class FaultBook {
  public:
    void add(Fault f);
    void clear();
    // The fault for this operation, counting one use of it.
    std::optional<Fault> take(const std::string& op);
    nlohmann::json list() const;

    // Waits until the hang is released by clear() or release(), or the
    // limit passes.
    void hang(std::chrono::milliseconds limit);
    void release();

  private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    unsigned generation_ = 0;
    bool stopping_ = false;
    std::vector<Fault> faults_;
};

}  // namespace serversim
