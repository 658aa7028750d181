// One HTTP POST through libcurl. Internal to the server link.
#pragma once

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>

#include "mirandol/server/quillet_soap.h"

namespace mirandol::server {

struct HttpReply {
    long status = 0;
    std::string statusLine;  // e.g. "HTTP/1.1 500 Internal Server Error"
    std::string body;        // bytes as received, not decompressed
};

// Raised for anything that kept a reply from arriving: no connection, TLS
// failure, time-out, cancellation, a reply too large.
struct TransportError : std::runtime_error {
    explicit TransportError(const std::string& message, bool timeout = false)
        : std::runtime_error(message), timedOut(timeout) {}
    bool timedOut;  // the transport's own time limit ran out
};

struct HttpPost {
    std::string url;
    std::string body;
    TlsOptions tls;
    // Whole exchange, connection included.
    std::chrono::milliseconds timeout{30000};
    // Set by the waiting side when it gives up; the transfer then stops.
    const std::atomic<bool>* cancel = nullptr;
};

// Process-wide set-up of libcurl and libxml2; call on the main thread
// before any worker runs (repeated calls do nothing).
void initServerLink();

// Sends the request with the headers of the guest-card protocol and
// returns whatever status came back. Throws TransportError.
HttpReply postRequest(const HttpPost& post);

}  // namespace mirandol::server
