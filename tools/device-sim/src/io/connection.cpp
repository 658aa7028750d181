/*
 * Implements both connection kinds on the poll-based event loop. Each registers its descriptor for
 * POLLIN at construction, queues outgoing data, tries to write at once and asks for POLLOUT only
 * while data remain queued. handleEvents flushes on POLLOUT and reads on input, hangup or error;
 * end of file or a hard error calls shutDown, which unwatches the descriptor and runs the close
 * handler once.
 */
#include "io/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace devsim {

namespace {
// Queue limits of 1 MiB of stream bytes and 1024 packets; data past them is dropped. kMaxPacket
// sizes the receive buffer, so recv cuts a longer packet to 4096 bytes.
constexpr std::size_t kMaxPendingBytes = 1 << 20;
constexpr std::size_t kMaxPendingPackets = 1024;
constexpr std::size_t kMaxPacket = 4096;
}  // namespace

void UniqueFd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void setNonBlocking(int fd) {
    // If F_GETFL fails the descriptor is left as it is.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// readFd_ and writeFd_ both alias the owned descriptor, which closes when owned_ is destroyed;
// owned_ is declared first, so it is set before they read it.
StreamConnection::StreamConnection(EventLoop& loop, UniqueFd fd, std::string transport)
    : loop_(loop),
      owned_(std::move(fd)),
      readFd_(owned_.get()),
      writeFd_(owned_.get()),
      borrowed_(false),
      transport_(std::move(transport)) {
    setNonBlocking(readFd_);
    loop_.watch(readFd_, POLLIN, [this](short ev) { handleEvents(ev); });
}

// Borrowed descriptors stay blocking and owned_ stays empty, so they are never closed here.
StreamConnection::StreamConnection(EventLoop& loop, int readFd, int writeFd, std::string transport)
    : loop_(loop),
      readFd_(readFd),
      writeFd_(writeFd),
      borrowed_(true),
      transport_(std::move(transport)) {
    loop_.watch(readFd_, POLLIN, [this](short ev) { handleEvents(ev); });
}

StreamConnection::~StreamConnection() {
    // Only unwatch when shutDown has not done it already.
    if (!closed_) loop_.unwatch(readFd_);
}

void StreamConnection::write(ByteView bytes) {
    // Borrowed output is still written after the read side has closed.
    if (closed_ && !borrowed_) return;
    if (borrowed_) {
        // Standard output stays blocking; control answers are short.
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(writeFd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
        return;
    }
    // A chunk that would push the queue past the limit is dropped whole, never in part; with 1 MiB
    // minus 10 bytes queued, a 20-byte write is lost entirely.
    if (pending_.size() + bytes.size() > kMaxPendingBytes) return;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    flush();
}

void StreamConnection::flush() {
    while (!pending_.empty()) {
        ssize_t n = ::write(writeFd_, pending_.data(), pending_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // A partial write removes only the bytes taken; the rest waits for POLLOUT.
        pending_.erase(pending_.begin(), pending_.begin() + n);
    }
    // POLLOUT is requested only while bytes wait, so the loop does not wake again and again on a
    // writable descriptor.
    if (!closed_) loop_.setEvents(readFd_, pending_.empty() ? POLLIN : POLLIN | POLLOUT);
}

void StreamConnection::shutDown() {
    if (closed_) return;
    closed_ = true;
    loop_.unwatch(readFd_);
    if (close_) close_();
}

void StreamConnection::handleEvents(short revents) {
    if (revents & POLLOUT) flush();
    // POLLHUP and POLLERR also lead to a read, whose 0 or error result then closes the connection.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        std::uint8_t buffer[4096];
        ssize_t n = ::read(readFd_, buffer, sizeof buffer);
        if (n > 0) {
            if (receive_) receive_(ByteView(buffer, static_cast<std::size_t>(n)));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            shutDown();
        }
    }
}

PacketConnection::PacketConnection(EventLoop& loop, UniqueFd fd, std::string transport)
    : loop_(loop), fd_(std::move(fd)), transport_(std::move(transport)) {
    setNonBlocking(fd_.get());
    loop_.watch(fd_.get(), POLLIN, [this](short ev) { handleEvents(ev); });
}

PacketConnection::~PacketConnection() {
    if (!closed_) loop_.unwatch(fd_.get());
}

void PacketConnection::send(ByteView packet) {
    // Each packet is copied whole into the queue; once 1024 are waiting, new ones are dropped.
    if (closed_ || pending_.size() >= kMaxPendingPackets) return;
    pending_.emplace_back(packet.begin(), packet.end());
    flush();
}

void PacketConnection::flush() {
    while (!pending_.empty()) {
        ssize_t n =
            ::send(fd_.get(), pending_.front().data(), pending_.front().size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // On EAGAIN or another error the packet stays at the front and is sent again on the next
        // POLLOUT.
        if (n < 0) break;
        pending_.pop_front();
    }
    if (!closed_) loop_.setEvents(fd_.get(), pending_.empty() ? POLLIN : POLLIN | POLLOUT);
}

void PacketConnection::shutDown() {
    if (closed_) return;
    closed_ = true;
    loop_.unwatch(fd_.get());
    if (close_) close_();
}

void PacketConnection::handleEvents(short revents) {
    if (revents & POLLOUT) flush();
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        std::uint8_t buffer[kMaxPacket];
        ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            if (receive_) receive_(ByteView(buffer, static_cast<std::size_t>(n)));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            shutDown();
        }
    }
}

}  // namespace devsim
