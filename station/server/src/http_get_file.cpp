/*
 * Runs one download at a time on a worker thread. GetFile copies the public settings into a job,
 * Run writes the body to the file and reports through the job's callbacks, and Abort sets the
 * cancel flag that the transfer polls, then joins.
 */
#include "mirandol/server/http_get_file.h"

#include <unistd.h>

#include <cstdio>

#include "http_transport.h"

namespace mirandol::server {

void THTTPGetFile::GetFile() {
    if (thread_.joinable()) thread_.join();  // the last download has reported already
    cancel_.store(false);
    busy_.store(true);
    thread_ = std::thread(&THTTPGetFile::Run, this, Job{URL, FileName, Tls, OnDoneFile, OnError});
}

void THTTPGetFile::Abort() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
}

void THTTPGetFile::Run(Job job) {
    std::string error;
    int64_t size = 0;
    std::FILE* out = std::fopen(job.file.c_str(), "wbe");
    if (!out) {
        error = "Datei " + job.file.string() + " kann nicht angelegt werden";
    } else {
        try {
            HttpDownload download;
            download.url = job.url;
            download.tls = std::move(job.tls);
            download.cancel = &cancel_;
            size = downloadToFile(download, out);
            // The data is flushed and synced to disk before success is reported.
            if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)
                error = "Datei kann nicht geschrieben werden";
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (std::fclose(out) != 0 && error.empty()) error = "Datei kann nicht geschrieben werden";
    }
    busy_.store(false);
    // An aborted download reports nothing, neither success nor error.
    if (cancel_.load()) return;
    if (error.empty()) {
        if (job.onDone) job.onDone(job.file.string(), size);
    } else if (job.onError) {
        job.onError(error);
    }
}

}  // namespace mirandol::server
