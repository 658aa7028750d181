/*
 * Sends HTTP requests through libcurl: a POST whose reply body is collected in memory, and a GET
 * whose body is written to an open file. Each request makes a fresh easy handle, sets the shared
 * options, then the TLS options, and runs curl_easy_perform synchronously. A Transfer on the
 * caller's stack is the user pointer of every callback and gathers the body, the status line,
 * cancellation and failure reasons; after a failed perform these decide which TransportError is
 * thrown.
 */
#include "http_transport.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace mirandol::server {

namespace {

// Larger replies are refused rather than held in memory.
constexpr size_t MaxReplyBytes = 64u << 20;

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Must outlive curl_easy_perform, since its address is registered with every callback.
struct Transfer {
    HttpReply reply;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
    const std::string* caFile = nullptr;
    std::FILE* file = nullptr;  // downloads: where the body goes
    int64_t written = 0;
    bool writeFailed = false;
    std::string caProblem;  // why the CA file could not be added
};

// Returning 0 instead of n makes curl abort with a write error, and tooLarge lets postRequest say
// why. With 64 MiB less 10 bytes already held, a 16-byte chunk is refused.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->reply.body.size() + n > MaxReplyBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->reply.body.append(data, n);
    return n;
}

// Only the status line is kept, with its CR LF removed; a later status line, as after a redirect,
// replaces an earlier one.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        t->reply.statusLine = line;
    }
    return size * count;
}

// A nonzero result aborts the transfer, and with no cancel flag it never stops. It is called only
// because applyCommon turns progress reporting on.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// Adds the configured CA file to the trust store curl built from the
// system's certificates.
CURLcode addCaFile(CURL*, void* sslCtx, void* user) {
    auto* t = static_cast<Transfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    ERR_clear_error();
    // The file is added to the store curl already filled, so system certificates stay trusted too;
    // the error queue was cleared so the peek below names this load's failure.
    if (X509_STORE_load_file(store, t->caFile->c_str()) == 1) return CURLE_OK;
    // curl would only say "error signaled by ssl ctx callback"; name the file.
    const char* why = ERR_reason_error_string(ERR_peek_last_error());
    t->caProblem =
        "CA file " + *t->caFile + " cannot be read" + (why ? std::string(": ") + why : "");
    return CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

void initServerLink() {
    static std::once_flag once;
    // The once flag makes every later call, from any thread, do nothing.
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        xmlInitParser();
    });
}

namespace {

using Headers = std::unique_ptr<curl_slist, ListDeleter>;

Headers headerList(std::initializer_list<std::string> lines) {
    Headers headers;
    for (const std::string& h : lines) {
        curl_slist* next = curl_slist_append(headers.get(), h.c_str());
        if (!next) throw TransportError("out of memory");
        // curl_slist_append returns the same head for a non-empty list, so releasing first keeps
        // reset from freeing the list it is about to hold. If an append fails, the list built so
        // far is still owned and freed.
        headers.release();
        headers.reset(next);
    }
    return headers;
}

// TLS 1.2 or later; certificates checked as the options say.
void applyTls(CURL* c, const TlsOptions& tls, Transfer& t) {
    t.caFile = &tls.caFile;
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, tls.verifyPeer ? 1L : 0L);
    // 2 checks that the certificate names the host; with verifyPeer off, both checks are off.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, tls.verifyPeer ? 2L : 0L);
    if (tls.verifyPeer && !tls.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, addCaFile);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &t);
    }
}

// What every transfer shares: address, cancellation, the error buffer.
void applyCommon(CURL* c, const std::string& url, Transfer& t, char* error) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The server and its error texts ("HTTP/1.1 500 ...") speak HTTP/1.1;
    // no upgrade to HTTP/2 over TLS.
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // libcurl then uses no signals, which matters when it runs on more than one thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This is the caller's zero-filled buffer of CURL_ERROR_SIZE. It stays empty unless curl
    // writes a message, and fail then falls back to curl_easy_strerror.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
}

std::unique_ptr<CURL, EasyDeleter> newEasy() {
    initServerLink();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) throw TransportError("HTTP client could not be created");
    return curl;
}

// A CA file problem wins over curl's generic text; only CURLE_OPERATION_TIMEDOUT marks the error
// as a time-out.
[[noreturn]] void fail(CURLcode rc, const char* error, const Transfer& t) {
    if (!t.caProblem.empty()) throw TransportError(t.caProblem);
    throw TransportError(error[0] ? error : curl_easy_strerror(rc),
                         rc == CURLE_OPERATION_TIMEDOUT);
}

// A short write aborts the transfer; written counts only the bytes that reached the file.
size_t onFileData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    t->written += static_cast<int64_t>(n);
    return n;
}

}  // namespace

HttpReply postRequest(const HttpPost& post) {
    auto curl = newEasy();
    CURL* c = curl.get();
    const Headers headers =
        headerList({"Content-Type: " + post.contentType, "Accept: gzip,deflate", "Expect:"});

    Transfer t;
    t.cancel = post.cancel;
    char error[CURL_ERROR_SIZE] = {};
    applyCommon(c, post.url, t, error);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl reads the body from post.body without copying it; post outlives the synchronous
    // perform.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Redirects are not followed, so a 3xx comes back as the reply.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(post.timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(post.timeout.count()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    if (post.auth) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, post.auth->user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, post.auth->password.c_str());
    }
    applyTls(c, post.tls, t);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // This is checked first, as curl reports the refused chunk only as a write error.
        if (t.tooLarge) throw TransportError("Reply too large");
        fail(rc, error, t);
    }
    // Any status that arrived is returned, 4xx and 5xx included.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.reply.status);
    return std::move(t.reply);
}

int64_t downloadToFile(const HttpDownload& download, std::FILE* out) {
    auto curl = newEasy();
    CURL* c = curl.get();
    const Headers headers = headerList(
        {"Accept: */*", "User-Agent: UtilMind HTTPGet", "Cache-Control: no-cache", "Pragma: no-cache"});

    Transfer t;
    t.cancel = download.cancel;
    t.file = out;
    char error[CURL_ERROR_SIZE] = {};
    applyCommon(c, download.url, t, error);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A status of 400 or more fails the transfer.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(download.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The transfer gives up at less than 1 byte per second over the stall time. The limit is in
    // whole seconds, at least 1: 60000 ms gives 60, and 500 ms gives 1.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<int64_t>(1, download.stallTimeout.count() / 1000)));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onFileData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    applyTls(c, download.tls, t);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // This is checked before fail, so a disk problem is not shown as curl's write error.
        if (t.writeFailed) throw TransportError("Datei kann nicht geschrieben werden");
        fail(rc, error, t);
    }
    return t.written;
}

}  // namespace mirandol::server
