// Worker threads of the client: TSendThread runs one exchange and hands the
// reply to HandleReply; TProduceThread builds the request of its kind and
// decodes the reply into its records.
//
// Lifetime: the owner starts the thread, polls Finished(), and reads the
// results only after Finished() is true. An owner that stops waiting calls
// Abandon(); the transfer is then cut off and the thread ends soon after.
// The destructor joins the thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "mirandol/server/quillet_soap.h"

namespace mirandol::server {

struct ThreadSettings {
    std::string logFolder;
    bool debug = false;
    std::string address;
    uint16_t port = 443;
    bool tls = true;
    int32_t qlid = 0;
    std::string pin;
    TlsOptions tlsOptions;
    std::chrono::milliseconds transportTimeout{30000};
    common::DateTime today;        // decides which prices have expired
    common::Clock* clock = nullptr;  // names the exchange log files; never null
};

class TSendThread {
  public:
    TSendThread(ThreadSettings settings, RequestKind kind);
    virtual ~TSendThread();
    TSendThread(const TSendThread&) = delete;
    TSendThread& operator=(const TSendThread&) = delete;

    void Start();
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits until the thread has finished or `limit` has passed.
    void WaitFinished(std::chrono::milliseconds limit);
    void Abandon() { abandoned_.store(true); }
    // Cuts the transfer off if still running and waits for the thread.
    // Every class that overrides Execute calls it in its destructor, before
    // its own members go away.
    void Join();

    // Results; read only after Finished().
    int32_t ReturnValue = kResultFailed;
    std::string ResultText = std::to_string(kResultFailed);
    std::string ErrorText;
    bool TimedOut = false;  // the transport gave up waiting for the server

  protected:
    virtual void Execute() = 0;
    // Logs the reply (when debugging) and keeps it for decoding.
    virtual void HandleReply(const std::string& replyText);
    // Posts `request` (windows-1252) and hands a status-200 reply to
    // HandleReply. Throws for transport failures and HTTP error statuses.
    void Send(const std::string& request);
    void Log(std::string_view prefix, std::string_view text) const;

    const ThreadSettings settings_;
    const RequestKind kind_;
    std::string reply_;  // UTF-8, as loaded for the key-path scanner

    // Results of an exchange that failed with `error`.
    void Fail(std::string error);

  private:
    void Run();

    std::thread thread_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> abandoned_{false};
    std::mutex mutex_;
    std::condition_variable done_;
};

class TProduceThread : public TSendThread {
  public:
    TProduceThread(ThreadSettings settings, RequestKind kind, RequestParams params)
        : TSendThread(std::move(settings), kind), params_(std::move(params)) {}
    ~TProduceThread() override;

    ReplyRecords Records;

  protected:
    void Execute() override;
    void HandleReply(const std::string& replyText) override;

  private:
    const RequestParams params_;
};

}  // namespace mirandol::server
