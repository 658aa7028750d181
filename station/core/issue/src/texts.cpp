/*
 * Formats dates and times as zero-padded digit text through a printf-style helper that writes into
 * a 512-byte buffer and returns its contents as a string.
 */
#include "issue/texts.h"

#include <cstdarg>
#include <cstdio>

namespace mirandol::issue {

std::string FormatDay(const common::DateTime& t) {
    return Format("%02d.%02d.%04d", t.day, t.month, t.year);
}

std::string FormatDayTime(const common::DateTime& t) {
    // Day, a blank, then time, e.g. "03.02.2025 09:30:00".
    return FormatDay(t) + " " + FormatTime(t);
}

std::string FormatTime(const common::DateTime& t) {
    return Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

std::string Format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    // Output longer than 511 characters is cut off, and the buffer stays null-terminated.
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

}  // namespace mirandol::issue
