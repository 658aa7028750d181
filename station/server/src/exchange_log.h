// Exchange log: every request and reply in its own text file in the log
// folder, named "Send_" or "Recv_" plus the local time ("yymmdd_hhnnss",
// or "yymmdd_hhnnss_zzz" with milliseconds when that name is taken), ".txt".
// Lines end in CR LF, the last one too. Nothing is ever overwritten, and a
// failure to log never stops the exchange.
#pragma once

#include <string>
#include <string_view>

#include "common/clock.h"

namespace mirandol::server {

// `text` is written as it stands (the request and reply bytes,
// windows-1252). The names take the time from `clock` (its Now() and
// Millisecond()). Returns the file written, or the empty text on failure.
std::string writeExchangeLog(const std::string& folder, std::string_view prefix,
                             std::string_view text, common::Clock& clock) noexcept;

// The text as lines ended by CR LF (CR, LF and CR LF all end a line).
std::string withCrLfLines(std::string_view text);

}  // namespace mirandol::server
