/*
 * Runs one SOAP exchange on a worker thread. Run calls the subclass's Execute, turns any exception
 * into failure results, then sets finished_ and wakes WaitFinished. Send posts the windows-1252
 * request and passes a status-200 body, converted to UTF-8, to HandleReply. TProduceThread clears
 * its records, builds the request, logs a copy with the PIN masked, and decodes the reply in its
 * HandleReply override.
 */
#include "send_thread.h"

#include "exchange_log.h"
#include "http_transport.h"

namespace mirandol::server {

namespace {
// What the exchange log shows in place of the PIN.
constexpr std::string_view MaskedPin = "****";
}  // namespace

TSendThread::TSendThread(ThreadSettings settings, RequestKind kind)
    : settings_(std::move(settings)), kind_(kind) {}

TSendThread::~TSendThread() {
    Join();
}

void TSendThread::Join() {
    if (!thread_.joinable()) return;
    // Abandon sets abandoned_, the post's cancel flag, so a transfer still in progress can end
    // before join blocks.
    if (!Finished()) Abandon();
    thread_.join();
}

void TSendThread::Start() {
    thread_ = std::thread([this] { Run(); });
}

void TSendThread::Run() {
    try {
        Execute();
    } catch (const TransportError& e) {
        Fail(e.what());
        // Set after Fail, which leaves TimedOut untouched.
        TimedOut = e.timedOut;
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown error");
    }
    {
        // finished_ is stored under the mutex that WaitFinished waits on, so its predicate cannot
        // check just before the store and then miss the notify.
        std::lock_guard lock(mutex_);
        finished_.store(true, std::memory_order_release);
    }
    done_.notify_all();
}

void TSendThread::Fail(std::string error) {
    ReturnValue = kResultFailed;
    ResultText = std::to_string(kResultFailed);
    ErrorText = std::move(error);
}

void TSendThread::WaitFinished(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, limit, [this] { return Finished(); });
}

void TSendThread::Log(std::string_view prefix, std::string_view text) const {
    if (settings_.debug) writeExchangeLog(settings_.logFolder, prefix, text, *settings_.clock);
}

void TSendThread::HandleReply(const std::string& replyText) {
    // The reply is converted back to windows-1252 for the log, so Recv_ files use the same
    // encoding as the Send_ files.
    if (settings_.debug) Log("Recv_", toWindows1252(replyText));
    reply_ = replyText;
}

void TSendThread::Send(const std::string& request) {
    HttpPost post;
    post.url = requestUrl(settings_.address, settings_.port, settings_.tls);
    post.body = request;
    post.tls = settings_.tlsOptions;
    post.timeout = settings_.transportTimeout;
    post.cancel = &abandoned_;
    HttpReply reply = postRequest(post);
    if (reply.status == 200) {
        HandleReply(fromWindows1252(reply.body));
        return;
    }
    // Other 2xx statuses skip HandleReply, so the results stay as Execute preset them:
    // kResultFailed with an empty ErrorText.
    if (reply.status >= 200 && reply.status < 300) return;  // no reply to decode
    throw TransportError(reply.statusLine.empty() ? "HTTP status " + std::to_string(reply.status)
                                                  : reply.statusLine);
}

TProduceThread::~TProduceThread() {
    Join();
}

void TProduceThread::Execute() {
    // Presets failure results, so any path that never reaches HandleReply reports kResultFailed.
    Fail({});
    if (kind_ == RequestKind::Produce || kind_ == RequestKind::ProduceNewCard) Records.produce = {};
    if (kind_ == RequestKind::WhitelistEntry) Records.whitelist = {};

    const std::string request = buildRequest(kind_, params_, settings_.qlid, settings_.pin);
    // The request is built a second time only for the log, with "****" in pinc in place of the
    // PIN.
    if (settings_.debug) Log("Send_", buildRequest(kind_, params_, settings_.qlid, MaskedPin));
    Send(request);
}

void TProduceThread::HandleReply(const std::string& replyText) {
    TSendThread::HandleReply(replyText);
    const ReplyOutcome outcome = decodeReply(kind_, reply_, Records, settings_.today);
    // A negative rslt decodes with ok true, so ReturnValue is 0 and the code is in ResultText. For
    // example, rslt -3 gives ReturnValue 0, ResultText "-3" and the server's info in ErrorText.
    ReturnValue = outcome.ok ? 0 : kResultFailed;
    ResultText = std::to_string(outcome.result);
    ErrorText = outcome.message;
}

}  // namespace mirandol::server
