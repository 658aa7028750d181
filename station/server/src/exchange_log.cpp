#include "exchange_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace mirandol::server {

namespace {

// "yymmdd_hhnnss", or "yymmdd_hhnnss_zzz" with milliseconds.
std::string timeStamp(const common::Clock& clock, bool withMillis) {
    const common::DateTime now = clock.Now();
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d_%02d%02d%02d", now.year % 100, now.month,
                  now.day, now.hour, now.minute, now.second);
    std::string stamp = buffer;
    if (withMillis) {
        std::snprintf(buffer, sizeof buffer, "_%03d", clock.Millisecond());
        stamp += buffer;
    }
    return stamp;
}

// Creates the file only if no file of that name exists (so two writers
// never share a name). Returns the descriptor or -1 with errno set.
int createNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string withCrLfLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.append(text.substr(start, i - start)).append("\r\n");
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) out.append(text.substr(start)).append("\r\n");
    return out;
}

std::string writeExchangeLog(const std::string& folder, std::string_view prefix,
                             std::string_view text, common::Clock& clock) noexcept {
    try {
        std::string dir = folder;
        if (!dir.empty() && dir.back() != '/') dir.push_back('/');
        const std::string base = dir + std::string(prefix);
        std::string path = base + timeStamp(clock, false) + ".txt";
        int fd = createNew(path);
        // Taken: names with milliseconds until one is free (a millisecond
        // later the name differs, so this ends; the bound only guards
        // against a broken clock).
        for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 5000; ++attempt) {
            const std::string next = base + timeStamp(clock, true) + ".txt";
            if (next == path) {
                clock.Sleep(1);
                continue;
            }
            path = next;
            fd = createNew(path);
        }
        if (fd < 0) return {};
        const bool ok = writeAll(fd, withCrLfLines(text));
        ::close(fd);
        return ok ? path : std::string();
    } catch (...) {
        return {};
    }
}

}  // namespace mirandol::server
