// TRestThread: one request to the software update service on a thread of
// its own. The owner fills in the fields, calls Start() and hears of the
// end through OnTerminate (called on the worker thread, after every result
// is in place; the owner hands it on to its window thread).
//
// Lifetime: not freed when it ends; the owner asks it to stop with
// Terminate(), waits with WaitFor() and destroys it. The destructor does
// both.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "mirandol/server/quillet_soap.h"
#include "mirandol/server/update_reply.h"

namespace mirandol::server {

class TRestThread {
  public:
    TRestThread() = default;  // created suspended
    ~TRestThread();
    TRestThread(const TRestThread&) = delete;
    TRestThread& operator=(const TRestThread&) = delete;

    // Set before Start().
    std::string Url;       // "Update URL" as configured; VersionsUrl() makes the address
    bool UseAuth = false;  // basic authentication only when configured
    std::string AuthUser, AuthPass;
    int32_t ProjectId = 0, SoftwareId = 0, DeviceId = 0;
    TlsOptions Tls;
    std::chrono::milliseconds Timeout{30000};  // the whole exchange
    std::function<void()> OnTerminate;

    void Start();
    // Asks the thread to stop: a running transfer is cut off.
    void Terminate() { terminated_.store(true); }
    void WaitFor();
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

    // Results; read only after Finished() (or after OnTerminate).
    int32_t ReturnValue = 0;             // 1: a status-200 reply was received and decoded
    long HttpStatus = -1;                // -1 while no response arrived
    std::string ErrorText;               // why the exchange failed, else empty
    std::optional<VersionsReply> Reply;  // present only after a decoded status-200 reply

    // ErrorText of a status-200 reply that is not a JSON object.
    static constexpr const char* NoJsonText = "Antwort ist kein JSON-Objekt";

  private:
    void Execute();

    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace mirandol::server
