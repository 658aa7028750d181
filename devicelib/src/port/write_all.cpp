/*
 * Writes a whole buffer to a descriptor through repeated write calls, retrying after interrupted
 * calls and, when the descriptor would block, polling for writability within one time budget that
 * is counted from the start of the call.
 */
#include "port/write_all.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "frame/settings.h"

namespace zr {

bool writeAll(int fd, const uint8_t* bytes, int32_t length, int32_t limitMs) {
    const uint32_t start = tickMs();
    int32_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, static_cast<size_t>(length - done));
        if (n > 0) {
            done += static_cast<int32_t>(n);
            continue;
        }
        // A write of 0 bytes or EAGAIN falls through to the wait below; any other error fails at
        // once.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        // The limit covers the whole call, not each wait; limitMs 0 fails at the first full
        // descriptor.
        const int32_t left = limitMs - static_cast<int32_t>(tickMs() - start);
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        // A poll timeout or EINTR just loops back to another write attempt.
        if (::poll(&p, 1, left) < 0 && errno != EINTR) return false;
    }
    return true;
}

}  // namespace zr
