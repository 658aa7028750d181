/*
 * Appends one timestamped line per Failure or Note to the log file, under one mutex so lines from
 * different threads never interleave. Open only stores the folder, clock and limit. Each write
 * then builds the line, blanks its CR and LF, masks every remembered secret, rotates the files
 * when the line would push the current one past the limit, and opens, appends and closes the file.
 * Errors from sizing, renaming, opening or writing are ignored, so logging never reports a failure
 * to its caller.
 */
#include "stationlog/station_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace mirandol {

namespace fs = std::filesystem;

namespace {

// "YYYY-MM-DD HH:MM:SS": the ISO form with a blank, easier on the eye.
std::string timestamp(const common::DateTime& t) {
    std::string text = t.Iso();
    // Index 10 is the separator between the ten-character date and the time.
    text[10] = ' ';
    return text;
}

// Appends `line` to `file`, created for its owner only; an older file with
// wider permissions is narrowed.
void appendLine(const fs::path& file, const std::string& line) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_CREAT creates the
    // file but never a missing folder; either failure drops the line.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    struct stat st {};
    // Any group or other bit, as in 0644, is cleared back to 0600.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077)) ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A write interrupted by a signal is retried; any other error or a zero-byte write gives
        // up the rest of the line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

void StationLog::Open(const fs::path& folder, common::Clock& clock, std::uintmax_t limit) {
    std::lock_guard lock(mutex_);
    file_ = folder / kFileName;
    clock_ = &clock;
    limit_ = limit;
}

bool StationLog::IsOpen() const {
    std::lock_guard lock(mutex_);
    // The log counts as open once a clock is stored, whether or not its folder exists.
    return clock_ != nullptr;
}

fs::path StationLog::File() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void StationLog::Failure(std::string_view where, std::string_view reason) {
    write("FAILURE", where, reason);
}

void StationLog::Note(std::string_view where, std::string_view text) {
    write("NOTE   ", where, text);
}

void StationLog::ForgetSecret(std::string secret) {
    if (secret.empty()) return;
    std::lock_guard lock(mutex_);
    // A secret already known is not added twice.
    if (std::find(secrets_.begin(), secrets_.end(), secret) == secrets_.end())
        secrets_.push_back(std::move(secret));
    // Longer secrets first, so one that contains another is masked whole.
    std::sort(secrets_.begin(), secrets_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string StationLog::masked(std::string line) const {
    for (const std::string& secret : secrets_) {
        // The search resumes just past the inserted "***", so each occurrence in the line is
        // masked, as with both 4711s in the test.
        for (std::size_t at = line.find(secret); at != std::string::npos;
             at = line.find(secret, at + 3))
            line.replace(at, secret.size(), "***");
    }
    return line;
}

void StationLog::rotateIfFull(std::size_t adding) {
    std::error_code ec;
    const auto size = fs::file_size(file_, ec);
    // No rotation when the file cannot be sized (it does not exist yet) or the line still fits:
    // with limit 1000, a 950-byte file and a 60-byte line make 1010 and rotate.
    if (ec || size + adding <= limit_) return;
    fs::path older = file_;
    older += ".2";
    fs::path old = file_;
    old += ".1";
    // .1 moves to .2 first, replacing the oldest, then the current file becomes .1; the next
    // append creates a fresh file.
    fs::rename(old, older, ec);
    fs::rename(file_, old, ec);
}

void StationLog::write(std::string_view kind, std::string_view where, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Lines written before Open are dropped.
    if (!clock_) return;
    std::string line = timestamp(clock_->Now()) + " " + std::string(kind) + " " +
                       std::string(where) + ": " + std::string(text);
    // Masking runs after the blanking and over the whole line, so a secret inside `where` is
    // masked too.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line = masked(std::move(line)) + "\n";
    rotateIfFull(line.size());
    appendLine(file_, line);
}

}  // namespace mirandol
