#include "exchange_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace mirandol::server {

namespace {

std::string timeStamp(bool withMillis) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%y%m%d_%H%M%S", &local);
    std::string stamp = buffer;
    if (withMillis) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
        std::snprintf(buffer, sizeof buffer, "_%03d", static_cast<int>(ms.count()));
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
                             std::string_view text) noexcept {
    try {
        std::string dir = folder;
        if (!dir.empty() && dir.back() != '/') dir.push_back('/');
        const std::string base = dir + std::string(prefix);
        std::string path = base + timeStamp(false) + ".txt";
        int fd = createNew(path);
        // Taken: names with milliseconds until one is free (time moves on,
        // so this ends; the bound only guards against a broken clock).
        for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 5000; ++attempt) {
            const std::string next = base + timeStamp(true) + ".txt";
            if (next == path) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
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
