// The station's software update: after each login it asks the update
// service which files make up the current version, downloads those whose
// local copy differs into "Update" one at a time, verifies them against
// their MD5 digest and puts them into place, each replaced file first moved
// into "OldVersions" with a time stamp. The program file and libraries wait
// for the operator (status picture or closing the program); they take
// effect at the next start.
//
//   CheckForUpdates ── TRestThread ──> OnVersionsReceived ──> tNextUpdate
//   tNextUpdate ──> StartDownload ──> HTTPGetFileDoneFile / HTTPGetFileError ──> tNextUpdate
//   tNextUpdate (nothing left) ──> evaluation: data files put into place,
//   label and picture: UPTODATE, UPDATE_OK (waits), UPDATE_ERROR or SERVER_ERROR
//
// Everything here runs on the window thread. The request and the downloads
// run on threads of their own; their ends come back through the view's
// RunOnWindowThread, and an end that belongs to a request or download
// stopped meanwhile is ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "mirandol/server/http_get_file.h"
#include "mirandol/server/quillet_soap.h"
#include "mirandol/server/rest_thread.h"
#include "mirandol/server/update_reply.h"
#include "station/station_view.h"

namespace mirandol {

// The station program's own file in the program folder.
inline constexpr const char* kProgramFileName = "mirandol";

// The resource name of a status picture ("UPDATING", "UPTODATE", ...; empty
// for None).
const char* UpdatePictureName(UpdatePicture picture);

// What a check takes from the settings.
struct UpdateAccess {
    std::string url;       // "Update URL"
    bool auth = false;     // "Update Auth"
    std::string user;      // "Update Auth User"
    std::string password;  // "Update Auth Pass", deciphered
    int32_t deviceId = 0;  // "QLID"
};

struct UpdateEnvironment {
    std::filesystem::path folder;  // the program folder, with Update/ and OldVersions/
    std::string programFileName = kProgramFileName;
    std::string programVersion = "0.00";  // shown in "Auf Stand (%s)"
    server::TlsOptions tls;               // the server link's certificate checking
    common::Clock* clock = &common::SystemClock();
};

// How an entry of the update list stands, for views that list the files.
enum class UpdateFileState {
    Current,     // the local file has the listed digest
    Waiting,     // program file or library: verified in Update, waits for activation
    Failed,      // still differs: download failed or did not verify, or not put into place
    NotOffered,  // differs, but the service gives no download address
    Refused,     // its name could leave the Update folder
};
const char* UpdateFileStateName(UpdateFileState state);

struct UpdateFileReport {
    std::string filename;  // as the service names it
    UpdateFileState state;
};

class SoftwareUpdate {
  public:
    // `access` is asked at every check, so a check always uses the settings
    // in force.
    SoftwareUpdate(StationView& view, UpdateEnvironment env, std::function<UpdateAccess()> access);
    // Stops the request and a running download.
    ~SoftwareUpdate();
    SoftwareUpdate(const SoftwareUpdate&) = delete;
    SoftwareUpdate& operator=(const SoftwareUpdate&) = delete;

    void CheckForUpdates();
    // The end of the request thread.
    void OnVersionsReceived();
    // One tick of `tNextUpdate`: the next download, or the evaluation.
    void tNextUpdateTimer();
    void StartDownload();
    void HTTPGetFileDoneFile(const std::string& fileName, int64_t fileSize);
    void HTTPGetFileError(const std::string& message);
    // Puts `source` (a file in Update) into place when its content has the
    // digest `hashval`; the file it replaces goes to OldVersions. False
    // leaves the source in Update and the program folder as it was.
    bool ActivateFile(const std::filesystem::path& source, const std::string& hashval);
    // Puts every verified file into place, the program and libraries
    // included; with `report`, success shows "EXIT" and the message.
    void ActivateUpdates(bool report);
    void ImageAnimateClick();
    // The update's part of closing, after the closing question: stops a
    // running download and offers the activation of a waiting update.
    void FormCloseQuery();
    void ShowStatusIcon(UpdatePicture picture, bool handCursor, int tag);

    // Stops a running request and waits for its thread (settings dialog,
    // shutdown).
    void StopRequest();
    // Stops a running download and removes what it had written.
    void AbortDownload();

    const std::vector<server::TFileUpdate>& UpdateList() const { return updates_; }
    bool PendingRestart() const { return pendingRestart_; }
    const std::string& NewVersion() const { return newVersion_; }
    // 0: a click checks again, 1: a click offers the activation, 2: a click
    // closes the program.
    int Tag() const { return tag_; }
    bool DownloadRunning() const { return downloadRunning_; }
    // True while the window thread still waits for the end of the request
    // or of a download.
    bool Busy() const { return versionsPending_ || downloadRunning_; }
    std::vector<UpdateFileReport> FileReport() const;

    // The question before the activation ("... neues Programm geladen ...").
    std::string ConfirmationText() const;

  private:
    std::filesystem::path updateFolder() const { return env_.folder / "Update"; }
    bool isProgramFile(const std::string& name) const;
    bool waitsForRestart(const std::string& name) const;
    // A needed entry with a download address and an acceptable name.
    std::optional<std::string> activatableName(const server::TFileUpdate& entry) const;
    void evaluate();
    void showServerError(const std::string& label);
    // Posts `task` to the window thread; it runs only while this object
    // lives and `generation` still is `*current`.
    void post(const uint64_t* current, uint64_t generation, std::function<void()> task);

    StationView& view_;
    UpdateEnvironment env_;
    std::function<UpdateAccess()> access_;

    std::vector<server::TFileUpdate> updates_;
    int current_ = -1;
    bool downloadRunning_ = false;
    bool pendingRestart_ = false;
    std::string newVersion_;
    int tag_ = 0;

    std::unique_ptr<server::TRestThread> restThread_;
    bool versionsPending_ = false;
    uint64_t requestGeneration_ = 0;
    server::THTTPGetFile httpGetFile_;
    std::filesystem::path partFile_;  // where the running download writes
    uint64_t downloadGeneration_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mirandol
