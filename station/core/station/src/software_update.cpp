// The check and the downloads of the software update.
#include "station/software_update.h"

#include "mirandol/server/file_digest.h"
#include "update_files.h"

namespace mirandol {

namespace fs = std::filesystem;
using server::HasDigest;
using server::LocalFileName;

// Maps a picture to its name. None, and any value that falls outside the cases, gives an empty
// string.
const char* UpdatePictureName(UpdatePicture picture) {
    switch (picture) {
        case UpdatePicture::Updating:
            return "UPDATING";
        case UpdatePicture::UpToDate:
            return "UPTODATE";
        case UpdatePicture::UpdateOk:
            return "UPDATE_OK";
        case UpdatePicture::UpdateError:
            return "UPDATE_ERROR";
        case UpdatePicture::ServerError:
            return "SERVER_ERROR";
        case UpdatePicture::Exit:
            return "EXIT";
        case UpdatePicture::None:
            break;
    }
    return "";
}

SoftwareUpdate::SoftwareUpdate(StationView& view, UpdateEnvironment env,
                               std::function<UpdateAccess()> access)
    : view_(view), env_(std::move(env)), access_(std::move(access)) {}

// Stops the version request and any download before the members go. When alive_ goes with the
// object, tasks still queued by post find it expired and do nothing.
SoftwareUpdate::~SoftwareUpdate() {
    StopRequest();
    AbortDownload();
}

// Queues task for the window thread. It runs only if alive_ still locks and the counter at current
// still equals generation. StopRequest, AbortDownload and each new start raise their counter, so
// late results are dropped. For example, if download 3 is aborted, the counter becomes 4 and the
// callback carrying 3 is ignored.
void SoftwareUpdate::post(const uint64_t* current, uint64_t generation,
                          std::function<void()> task) {
    std::weak_ptr<int> alive = alive_;
    view_.RunOnWindowThread([alive, current, generation, task = std::move(task)] {
        if (alive.lock() && *current == generation) task();
    });
}

// Waits for the thread to finish before destroying it. Raising requestGeneration_ discards an
// OnTerminate that is already queued.
void SoftwareUpdate::StopRequest() {
    if (!restThread_) return;
    restThread_->Terminate();
    restThread_->WaitFor();
    restThread_.reset();
    versionsPending_ = false;
    ++requestGeneration_;
}

// Deletes the partial body and raises downloadGeneration_, so the aborted transfer's callbacks are
// dropped.
void SoftwareUpdate::AbortDownload() {
    if (!downloadRunning_) return;
    httpGetFile_.Abort();
    ++downloadGeneration_;
    update_files::RemoveQuietly(partFile_);
    partFile_.clear();
    downloadRunning_ = false;
}

// Each check starts from nothing: the old request and download stop, the list is cleared, and
// leftover part files go from both folders. Then a REST thread is started, and its end posts
// OnVersionsReceived.
void SoftwareUpdate::CheckForUpdates() {
    StopRequest();
    // A download still running belongs to the list emptied below.
    AbortDownload();
    view_.StopNextUpdateTimer();

    view_.ShowUpdateStatus("Suche nach neuen Versionen");
    // The picture no longer stands for a waiting update: a click now must
    // not install from the list emptied below.
    ShowStatusIcon(UpdatePicture::Updating, false, 0);
    updates_.clear();
    current_ = -1;
    pendingRestart_ = false;  // it spoke of the list just emptied
    newVersion_.clear();
    // Copies a cut-off download or activation left behind.
    update_files::RemovePartFiles(updateFolder());
    update_files::RemovePartFiles(env_.folder);

    // access_ is called at every check, so changed settings apply from the next check on.
    const UpdateAccess access = access_();
    restThread_ = std::make_unique<server::TRestThread>();
    server::TRestThread& thread = *restThread_;
    thread.Url = access.url;
    thread.UseAuth = access.auth;
    thread.AuthUser = access.user;
    thread.AuthPass = access.password;
    thread.ProjectId = server::kUpdateProjectId;
    thread.SoftwareId = server::kUpdateSoftwareId;
    thread.DeviceId = access.deviceId;
    thread.Tls = env_.tls;
    // The generation captured here ties this thread's OnTerminate to this request alone.
    const uint64_t generation = ++requestGeneration_;
    thread.OnTerminate = [this, generation] {
        post(&requestGeneration_, generation, [this] { OnVersionsReceived(); });
    };
    versionsPending_ = true;
    thread.Start();
}

void SoftwareUpdate::logFailure(const std::string& reason) const {
    if (env_.log) env_.log->Failure("update", reason);
}

void SoftwareUpdate::showServerError(const std::string& label) {
    logFailure("check: " + label);
    view_.ShowUpdateStatus(label);
    ShowStatusIcon(UpdatePicture::ServerError, false, 0);
}

// An HTTP 200 reply with a nonzero errorcode shows the server's error. A 200 reply without one
// takes the file list. An entry whose file in the station folder already has the digest is not
// needed, and its copy in the update folder is removed. An entry that is still needed, with a
// matching copy already in the update folder, is marked ready, so it is not downloaded again.
void SoftwareUpdate::OnVersionsReceived() {
    versionsPending_ = false;
    if (!restThread_) return;
    const server::TRestThread& thread = *restThread_;
    if (thread.HttpStatus == 200 && thread.Reply && thread.Reply->errorcode != 0) {
        showServerError("Fehler " + std::to_string(thread.Reply->errorcode) + " (" +
                        thread.Reply->errormessage + ")");
        return;
    }
    if (thread.HttpStatus == 200 && thread.Reply) {
        updates_ = thread.Reply->files;
        for (server::TFileUpdate& entry : updates_) {
            const auto name = LocalFileName(entry.filename);
            // Entries whose names LocalFileName rejects keep the flags as received.
            if (!name) continue;
            const fs::path copy = updateFolder() / *name;
            if (HasDigest(env_.folder / *name, entry.hashval)) {
                entry.needed = false;
                update_files::RemoveQuietly(copy);
            }
            if (entry.needed && HasDigest(copy, entry.hashval)) entry.ready = true;
        }
        // With current_ at -1, tNextUpdateTimer begins its search at index 0.
        current_ = -1;
        view_.StartNextUpdateTimer();
        return;
    }
    // No usable reply: no answer at all (-1), an error status, or not JSON.
    const std::string status = std::to_string(thread.HttpStatus);
    showServerError(thread.ErrorText.empty() ? "Fehler " + status
                                             : "Fehler " + status + " (" + thread.ErrorText + ")");
}

// Stops the timer first, then downloads the first entry after current_ that is not ready and for
// which activatableName yields a value. Each finished or failed download restarts the timer, so
// entries are fetched one after another. When none is left, evaluate() runs.
void SoftwareUpdate::tNextUpdateTimer() {
    view_.StopNextUpdateTimer();
    for (int k = current_ + 1; k < static_cast<int>(updates_.size()); ++k) {
        const server::TFileUpdate& entry = updates_[k];
        if (entry.ready || !activatableName(entry)) continue;
        current_ = k;
        StartDownload();
        return;
    }
    evaluate();
}

void SoftwareUpdate::StartDownload() {
    const server::TFileUpdate& entry = updates_.at(static_cast<size_t>(current_));
    const std::string name = *LocalFileName(entry.filename);
    downloadRunning_ = true;
    // An old copy under the target name is deleted before the download starts.
    update_files::RemoveQuietly(updateFolder() / name);
    // The body goes to a temporary file; only a complete and verified one is
    // renamed to its name.
    const auto part = update_files::NewPartFile(updateFolder());
    // A part file that cannot be created takes the download error path. That path restarts the
    // timer, so the next entry is tried.
    if (!part) {
        HTTPGetFileError("Datei in " + updateFolder().string() + " kann nicht angelegt werden");
        return;
    }
    partFile_ = *part;
    httpGetFile_.URL = server::DownloadUrl(entry.url, entry.filename);
    httpGetFile_.FileName = partFile_;
    httpGetFile_.Tls = env_.tls;
    const uint64_t generation = ++downloadGeneration_;
    httpGetFile_.OnDoneFile = [this, generation](const std::string& file, int64_t size) {
        post(&downloadGeneration_, generation,
             [this, file, size] { HTTPGetFileDoneFile(file, size); });
    };
    httpGetFile_.OnError = [this, generation](const std::string& message) {
        post(&downloadGeneration_, generation, [this, message] { HTTPGetFileError(message); });
    };
    httpGetFile_.GetFile();
}

// A body whose MD5 digest matches is renamed onto the entry's name in the update folder. A
// mismatch or a failed rename deletes the body and logs the cause. In every case the timer
// restarts and the next entry is tried.
void SoftwareUpdate::HTTPGetFileDoneFile(const std::string& fileName, int64_t) {
    downloadRunning_ = false;
    const server::TFileUpdate& entry = updates_.at(static_cast<size_t>(current_));
    const fs::path copy = updateFolder() / *LocalFileName(entry.filename);
    const fs::path part = fileName;
    partFile_.clear();
    // A copy that does not verify is never kept.
    std::error_code ec;
    const bool verified = HasDigest(part, entry.hashval);
    if (verified) fs::rename(part, copy, ec);
    if (!verified || ec) {
        update_files::RemoveQuietly(part);
        logFailure("download " + entry.filename + ": " +
                   (verified ? "cannot be kept: " + ec.message()
                             : "the content does not match its MD5 digest"));
    }
    view_.StartNextUpdateTimer();
}

// The file name is logged only while current_ indexes updates_. After that, the part file is
// deleted and the timer restarts, so the next entry is tried.
void SoftwareUpdate::HTTPGetFileError(const std::string& message) {
    if (current_ >= 0 && static_cast<size_t>(current_) < updates_.size())
        logFailure("download " + updates_[static_cast<size_t>(current_)].filename + ": " + message);
    downloadRunning_ = false;
    update_files::RemoveQuietly(partFile_);
    partFile_.clear();
    view_.StartNextUpdateTimer();
}

}  // namespace mirandol
