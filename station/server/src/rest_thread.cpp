/*
 * Runs one JSON versions query on its own thread. Start launches Execute, which posts to the
 * update address and stores the HTTP status, the decoded reply and ReturnValue in the public
 * fields. Any exception Execute throws becomes ErrorText. After that, finished_ is set and
 * OnTerminate, if set, is called on the worker thread.
 */
#include "mirandol/server/rest_thread.h"

#include "http_transport.h"

namespace mirandol::server {

// Terminate comes before WaitFor so the thread is told to stop before it is joined; the post's
// cancel flag is terminated_.
TRestThread::~TRestThread() {
    Terminate();
    WaitFor();
}

void TRestThread::Start() {
    thread_ = std::thread([this] {
        try {
            Execute();
        } catch (const std::exception& e) {
            ErrorText = e.what();
        } catch (...) {
            ErrorText = "unknown error";
        }
        finished_.store(true, std::memory_order_release);
        if (OnTerminate) OnTerminate();
    });
}

void TRestThread::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

void TRestThread::Execute() {
    ReturnValue = 0;
    ErrorText.clear();
    HttpPost post;
    post.url = VersionsUrl(Url);
    post.body = VersionsRequestBody(ProjectId, SoftwareId, DeviceId);
    post.contentType = "application/json";
    if (UseAuth) post.auth = BasicAuth{AuthUser, AuthPass};
    post.tls = Tls;
    post.timeout = Timeout;
    post.cancel = &terminated_;
    const HttpReply reply = postRequest(post);
    HttpStatus = reply.status;
    // Only status 200 is decoded, and a body that is not a JSON object throws, which Start turns
    // into ErrorText. Any other 2xx status leaves ReturnValue 0 and ErrorText empty.
    if (reply.status == 200) {
        Reply = DecodeVersionsReply(reply.body);
        if (!Reply) throw TransportError(NoJsonText);
        ReturnValue = 1;
    } else if (reply.status < 200 || reply.status >= 300) {
        // As the client library reports an error status: its status line.
        ErrorText = reply.statusLine.empty() ? "HTTP status " + std::to_string(reply.status)
                                             : reply.statusLine;
    }
}

}  // namespace mirandol::server
