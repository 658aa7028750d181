// TCP transport.
//
// One receive thread per connection fills a 255-byte stream buffer; the
// reader (the link layer, one byte at a time) empties it. The thread waits
// until the reader has emptied the buffer (at most 300 ms), drops what is
// left, then receives the next chunk. Both sides hand the buffer over under
// one mutex, and condition variables wake the other side at once instead of
// polling, so the reader sees new bytes as soon as they arrive.
#include "port/tcp_transport.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "frame/records.h"

namespace zr {
namespace {

constexpr int kConnectTimeoutMs = 3000;
constexpr auto kDrainWait = std::chrono::milliseconds(300);
constexpr auto kReadWait = std::chrono::milliseconds(1);

class TcpTransport final : public Transport {
  public:
    explicit TcpTransport(int sock) : socket_(sock), thread_([this] { receiveLoop(); }) {}

    ~TcpTransport() override {
        ::shutdown(socket_, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        emptied_.notify_all();
        thread_.join();
        ::close(socket_);
    }

    int32_t read(uint8_t* buffer, int32_t length) override {
        if (length <= 0) return 0;
        std::unique_lock<std::mutex> lock(mutex_);
        if (count_ == 0) {
            if (failed_) return 0;
            filled_.wait_for(lock, kReadWait, [this] { return count_ > 0 || failed_; });
            if (count_ == 0) return 0;
        }
        int32_t n = length < count_ ? length : count_;
        std::memcpy(buffer, stream_ + position_, static_cast<size_t>(n));
        position_ += n;
        count_ -= n;
        if (count_ == 0) {
            lock.unlock();
            emptied_.notify_one();
        }
        return n;
    }

    int32_t write(const uint8_t* bytes, int32_t length) override {
        int32_t done = 0;
        while (done < length) {
            ssize_t n =
                ::send(socket_, bytes + done, static_cast<size_t>(length - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return ZR_E_WRITE;
            done += static_cast<int32_t>(n);
        }
        return 0;
    }

    void dropInput() override {
        std::lock_guard<std::mutex> lock(mutex_);
        count_ = position_ = 0;
        emptied_.notify_one();
    }

    int socket() const override { return socket_; }

  private:
    void receiveLoop() {
        uint8_t chunk[kStreamBufferSize];
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                emptied_.wait_for(lock, kDrainWait, [this] { return count_ == 0 || closing_; });
                if (closing_) return;
                count_ = position_ = 0;  // whatever the reader left is dropped
            }
            ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (n <= 0) {
                failed_ = true;
                filled_.notify_all();
                return;
            }
            std::memcpy(stream_, chunk, static_cast<size_t>(n));
            position_ = 0;
            count_ = static_cast<int32_t>(n);
            filled_.notify_all();
        }
    }

    int socket_;
    std::mutex mutex_;
    std::condition_variable filled_;   // the thread put bytes into the buffer
    std::condition_variable emptied_;  // the reader emptied the buffer
    uint8_t stream_[kStreamBufferSize] = {};
    int32_t position_ = 0;
    int32_t count_ = 0;
    bool failed_ = false;
    bool closing_ = false;
    std::thread thread_;  // last: starts after everything above exists
};

bool connectWithin(int sock, const sockaddr_in& addr, int timeoutMs) {
    int flags = fcntl(sock, F_GETFL, 0);
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (r != 0 && errno == EINPROGRESS) {
        pollfd p{sock, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len);
            r = err == 0 ? 0 : -1;
        }
    }
    fcntl(sock, F_SETFL, flags);
    return r == 0;
}

}  // namespace

std::unique_ptr<Transport> openTcp(uint32_t address, uint16_t port, int32_t* error) {
    int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        *error = ZR_E_SETUP;
        return nullptr;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(address);
    addr.sin_port = htons(port);
    if (!connectWithin(sock, addr, kConnectTimeoutMs)) {
        ::close(sock);
        *error = ZR_E_OPEN;
        return nullptr;
    }
    int one = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    try {
        auto transport = std::make_unique<TcpTransport>(sock);
        *error = 0;
        return transport;
    } catch (const std::exception&) {
        // No receive thread (or no memory): the connection is not kept.
        ::close(sock);
        *error = ZR_E_OPEN;
        return nullptr;
    }
}

}  // namespace zr
