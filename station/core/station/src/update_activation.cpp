// The evaluation after the downloads, putting files into place, and the
// operator's actions on the update status picture and at closing.
#include <algorithm>
#include <cctype>
#include <system_error>

#include "mirandol/server/file_digest.h"
#include "station/software_update.h"
#include "update_files.h"

namespace mirandol {

namespace fs = std::filesystem;
using server::HasDigest;
using server::LocalFileName;

namespace {

// Each byte passes through unsigned char, because std::tolower is undefined for negative char
// values; only letters the C locale knows are lowered.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Libraries stay loaded while the program runs: ".dll" as the service's
// lists name them, and shared objects ("libVendrix.so", "libVendrix.so.1").
bool isLibrary(const std::string& name) {
    // The ".so." search catches versioned names: "libvendrix.so.1" does not end in ".so" but
    // contains ".so.".
    const std::string lower = lowerCase(name);
    return lower.ends_with(".dll") || lower.ends_with(".so") ||
           lower.find(".so.") != std::string::npos;
}

constexpr const char* kSuccessText = "Update erfolgreich, bitte Programm beenden und neu starten!";

}  // namespace

// A value outside the five enumerators, e.g. one cast from an int, falls out of the switch and
// gets the empty text.
const char* UpdateFileStateName(UpdateFileState state) {
    switch (state) {
        case UpdateFileState::Current:
            return "current";
        case UpdateFileState::Waiting:
            return "waiting";
        case UpdateFileState::Failed:
            return "failed";
        case UpdateFileState::NotOffered:
            return "not_offered";
        case UpdateFileState::Refused:
            return "refused";
    }
    return "";
}

// Letter case is ignored, so a listed name differing from programFileName only in case still
// counts as the program.
bool SoftwareUpdate::isProgramFile(const std::string& name) const {
    return lowerCase(name) == lowerCase(env_.programFileName);
}

// Such files are never activated by evaluate; they stay in the update folder until ActivateUpdates
// runs after the operator agrees.
bool SoftwareUpdate::waitsForRestart(const std::string& name) const {
    return isProgramFile(name) || isLibrary(name);
}

// nullopt here means either "nothing to activate" or a name LocalFileName refuses; ActivateUpdates
// skips both the same way.
std::optional<std::string> SoftwareUpdate::activatableName(const server::TFileUpdate& e) const {
    if (!e.needed || e.url.empty()) return std::nullopt;
    return LocalFileName(e.filename);
}

// tag_ chooses what the next ImageAnimateClick does: 1 asks to activate, 2 closes the program, any
// other value starts a new check.
void SoftwareUpdate::ShowStatusIcon(UpdatePicture picture, bool handCursor, int tag) {
    tag_ = tag;
    view_.ShowUpdatePicture(picture, handCursor);
}

// Ordinary files are activated at once and checked. A waiting program or library outranks any
// failure: a waiting library plus one bad download still shows "Neues Update wartet" with tag 1.
void SoftwareUpdate::evaluate() {
    // Reset so that the flag and version from an earlier evaluation do not linger.
    pendingRestart_ = false;
    newVersion_.clear();
    bool any = false, allGood = true;
    for (const server::TFileUpdate& entry : updates_) {
        if (!entry.needed || entry.url.empty()) continue;
        any = true;
        const auto name = LocalFileName(entry.filename);
        if (!name) {
            allGood = false;  // refused: it can never be fetched
            continue;
        }
        // Only the program's entry sets the version; when only libraries wait, the status shows
        // "Neues Update wartet".
        if (isProgramFile(*name)) newVersion_ = entry.version;
        if (waitsForRestart(*name)) {
            pendingRestart_ = true;
            continue;
        }
        const fs::path target = env_.folder / *name;
        const fs::path copy = updateFolder() / *name;
        // The digest of the target is checked again afterwards, so a failed ActivateFile and a
        // download that never arrived both clear allGood.
        if (!HasDigest(target, entry.hashval) && HasDigest(copy, entry.hashval))
            ActivateFile(copy, entry.hashval);
        if (!HasDigest(target, entry.hashval)) allGood = false;
    }
    view_.ShowUpdatePicture(UpdatePicture::None, false);
    if (any && pendingRestart_) {
        view_.ShowUpdateStatus(newVersion_.empty() ? "Neues Update wartet"
                                                   : "Neue Version (" + newVersion_ + ")");
        ShowStatusIcon(UpdatePicture::UpdateOk, true, 1);
    } else if (!any || allGood) {
        view_.ShowUpdateStatus("Auf Stand (" + env_.programVersion + ")");
        ShowStatusIcon(UpdatePicture::UpToDate, false, 0);
    } else {
        view_.ShowUpdateStatus("Download FEHLER");
        ShowStatusIcon(UpdatePicture::UpdateError, true, 0);
    }
}

// Works in this order: stage, verify, move the old file to OldVersions, rename the new one in
// without replacing, sync the folder, delete the download. Every failure removes the staged copy
// and returns false.
bool SoftwareUpdate::ActivateFile(const fs::path& source, const std::string& hashval) {
    const std::string name = source.filename().string();
    const fs::path target = env_.folder / name;
    std::error_code ec;
    // Links are not followed, so a real directory is never replaced, while a symlink is moved away
    // like a file.
    if (fs::is_directory(fs::symlink_status(target, ec))) return false;
    // The successor is copied beside the target and checked first, so the
    // old file is moved away only when a complete, verified one is ready.
    // It keeps the old file's permissions (the program stays executable).
    const mode_t mode = update_files::FileMode(target).value_or(isProgramFile(name) ? 0755 : 0644);
    const auto staged = update_files::StageCopy(source, env_.folder, mode);
    if (!staged) return false;
    if (!HasDigest(*staged, hashval)) {
        update_files::RemoveQuietly(*staged);
        return false;
    }
    std::optional<fs::path> backup;
    // A dangling symlink also counts here, so it is moved to OldVersions and RenameNoReplace finds
    // the name free.
    if (fs::exists(fs::symlink_status(target, ec))) {
        // A running program or a loaded library may be renamed: the process
        // keeps using the moved file, the next start takes the new one.
        backup = update_files::BackupPath(env_.folder / "OldVersions", name, *env_.clock);
        // The comma expression runs rename, then tests the error it left in ec.
        if (!backup || (fs::rename(target, *backup, ec), ec)) {
            update_files::RemoveQuietly(*staged);
            return false;
        }
    }
    if (!update_files::RenameNoReplace(*staged, target)) {
        update_files::RemoveQuietly(*staged);
        if (backup) fs::rename(*backup, target, ec);  // the target as it was
        return false;
    }
    // The download is deleted only after the new file is in place and the rename is flushed.
    update_files::SyncFolder(env_.folder);
    update_files::RemoveQuietly(source);
    return true;
}

// Unlike evaluate, this also activates the program and libraries. allGood then checks every listed
// entry, needed or not, and a refused name makes it false.
void SoftwareUpdate::ActivateUpdates(bool report) {
    for (const server::TFileUpdate& entry : updates_) {
        const auto name = activatableName(entry);
        if (!name) continue;
        const fs::path copy = updateFolder() / *name;
        if (!HasDigest(env_.folder / *name, entry.hashval) && HasDigest(copy, entry.hashval))
            ActivateFile(copy, entry.hashval);
    }
    const bool allGood = std::all_of(updates_.begin(), updates_.end(), [&](const auto& entry) {
        const auto name = LocalFileName(entry.filename);
        return name && HasDigest(env_.folder / *name, entry.hashval);
    });
    // Nothing listed is nothing installed: no success to report.
    if (!report || !allGood || updates_.empty()) return;
    // Clearing the flag keeps FormCloseQuery from asking again, and tag 2 makes the next click
    // close the program.
    pendingRestart_ = false;
    ShowStatusIcon(UpdatePicture::Exit, true, 2);
    view_.InformationBox(kSuccessText);
}

std::string SoftwareUpdate::ConfirmationText() const {
    if (!newVersion_.empty())
        return "Die automatische Systemerneuerung hat ein neues Programm geladen.\r"
               "Die neue Version hat die Nummer " +
               newVersion_ + "\r\rMöchten Sie die neue Version nun aktivieren?";
    return "Die automatische Systemerneuerung hat ein neues Update geladen.\r"
           "Möchten Sie das neue Update nun installieren?";
}

void SoftwareUpdate::ImageAnimateClick() {
    switch (tag_) {
        case 1:
            if (view_.InformationQuestion(ConfirmationText())) ActivateUpdates(true);
            break;
        case 2:
            view_.CloseProgram();
            break;
        default:
            CheckForUpdates();
            break;
    }
}

// Only files evaluate left waiting lead to the question; activating at closing shows no success
// box.
void SoftwareUpdate::FormCloseQuery() {
    AbortDownload();
    if (pendingRestart_ && view_.InformationQuestion(ConfirmationText())) ActivateUpdates(false);
}

// Checks run in this order: refused, then current (this beats the rest), then not offered, then a
// waiting program or library with a verified copy; anything else is Failed. Example: a library
// whose installed digest differs but whose downloaded copy matches is Waiting.
std::vector<UpdateFileReport> SoftwareUpdate::FileReport() const {
    std::vector<UpdateFileReport> report;
    for (const server::TFileUpdate& entry : updates_) {
        const auto name = LocalFileName(entry.filename);
        UpdateFileState state = UpdateFileState::Failed;
        if (!name)
            state = UpdateFileState::Refused;
        else if (HasDigest(env_.folder / *name, entry.hashval))
            state = UpdateFileState::Current;
        else if (entry.url.empty())
            state = UpdateFileState::NotOffered;
        else if (waitsForRestart(*name) && HasDigest(updateFolder() / *name, entry.hashval))
            state = UpdateFileState::Waiting;
        report.push_back({entry.filename, state});
    }
    return report;
}

}  // namespace mirandol
