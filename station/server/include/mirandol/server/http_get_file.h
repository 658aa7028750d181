// THTTPGetFile: fetches one address into a file in the background and
// reports "done" (file name and size) or "error". The file is flushed to
// the disk before "done" is reported; after "error" it may hold part of the
// body, and removing it is the owner's business.
//
// The events are called on the download's own thread; the owner hands them
// on to its window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "mirandol/server/quillet_soap.h"

namespace mirandol::server {

class THTTPGetFile {
  public:
    THTTPGetFile() = default;
    ~THTTPGetFile() { Abort(); }
    THTTPGetFile(const THTTPGetFile&) = delete;
    THTTPGetFile& operator=(const THTTPGetFile&) = delete;

    std::string URL;
    std::filesystem::path FileName;
    TlsOptions Tls;
    std::function<void(const std::string& fileName, int64_t fileSize)> OnDoneFile;
    std::function<void(const std::string& message)> OnError;

    // Starts the download of URL into FileName (created or emptied). The
    // fields are taken over at the start: changing them afterwards (for the
    // next download) does not touch the running one.
    void GetFile();
    // Cuts a running download off and waits for its thread. An event that
    // was already being reported may still arrive.
    void Abort();
    bool Busy() const { return busy_.load(); }

  private:
    struct Job {
        std::string url;
        std::filesystem::path file;
        TlsOptions tls;
        std::function<void(const std::string&, int64_t)> onDone;
        std::function<void(const std::string&)> onError;
    };
    void Run(Job job);

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> busy_{false};
};

}  // namespace mirandol::server
