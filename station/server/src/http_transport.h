// HTTP through libcurl: one POST (guest-card server, update service) and
// one GET into a file (update downloads). Internal to the server link.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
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

struct BasicAuth {
    std::string user;
    std::string password;
};

struct HttpPost {
    std::string url;
    std::string body;
    std::string contentType = "text/xml; charset:windows-1252";
    std::optional<BasicAuth> auth;  // none: no Authorization header at all
    TlsOptions tls;
    // Whole exchange, connection included.
    std::chrono::milliseconds timeout{30000};
    // Set by the waiting side when it gives up; the transfer then stops.
    const std::atomic<bool>* cancel = nullptr;
};

// Process-wide set-up of libcurl and libxml2; call on the main thread
// before any worker runs (repeated calls do nothing).
void initServerLink();

// Sends the request with its content type and "Accept: gzip,deflate" and
// returns whatever status came back. Throws TransportError.
HttpReply postRequest(const HttpPost& post);

struct HttpDownload {
    std::string url;
    TlsOptions tls;
    // Connection set-up; a transfer that stalls (no byte for this long) is
    // given up as well.
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds stallTimeout{60000};
    const std::atomic<bool>* cancel = nullptr;
};

// Fetches the address with "Accept: */*", the user agent "UtilMind HTTPGet"
// and no caches, following redirects within http and https, and writes the
// body to `out`. Returns the number of bytes written. Throws TransportError
// for anything short of a complete body with a 2xx status (a transfer cut
// off before its announced length included).
int64_t downloadToFile(const HttpDownload& download, std::FILE* out);

}  // namespace mirandol::server
