// The station's diagnostic log, "Mirandol.log" in its folder: one line for
// every failure the operator sees (and a few events around it), with the
// reason behind it that the operator's text leaves out:
//
//   2026-12-13 05:27:42 FAILURE login: transport: Timeout was reached (after 30 s)
//   2026-12-13 05:27:43 NOTE    start: station folder /srv/station, version 1.14
//
// The file is for its owner only (0600) and bounded: past `limit` bytes it
// is renamed to "Mirandol.log.1" (the one before to "Mirandol.log.2") and a
// new file begins, so the log never takes more than three times the limit.
// Secrets handed to ForgetSecret never appear: every occurrence in a line is
// written as "***". Line breaks inside a text are written as blanks, so one
// event is always one line.
//
// Thread safety: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace mirandol {

class StationLog {
  public:
    static constexpr const char* kFileName = "Mirandol.log";
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;

    // A log that writes nothing until Open.
    StationLog() = default;
    StationLog(const StationLog&) = delete;
    StationLog& operator=(const StationLog&) = delete;

    // Writes to `folder`/Mirandol.log from now on, with times from `clock`
    // (which must outlive the log). A folder that does not exist is not
    // created: the log then stays silent.
    void Open(const std::filesystem::path& folder, common::Clock& clock,
              std::uintmax_t limit = kDefaultLimit);
    bool IsOpen() const;
    std::filesystem::path File() const;

    // A failure and its reason: `where` names the step ("login",
    // "store", "device", "settings"), `reason` says why.
    void Failure(std::string_view where, std::string_view reason);
    // An event worth keeping beside the failures (start, stop).
    void Note(std::string_view where, std::string_view text);

    // `secret` (a PIN, a password) is masked in every later line. Empty
    // texts are ignored.
    void ForgetSecret(std::string secret);

  private:
    void write(std::string_view kind, std::string_view where, std::string_view text);
    std::string masked(std::string line) const;
    void rotateIfFull(std::size_t adding);

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    common::Clock* clock_ = nullptr;
    std::uintmax_t limit_ = kDefaultLimit;
    std::vector<std::string> secrets_;
};

}  // namespace mirandol
