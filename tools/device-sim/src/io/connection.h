// Connections served by the event loop: byte streams (TCP sockets, the
// pseudo-terminal, control sockets, standard input/output) and packet
// sockets (one USB packet per message).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "bytes.h"
#include "io/event_loop.h"

namespace devsim {

// Owns a file descriptor; -1 is none.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

void setNonBlocking(int fd);

// Bytes in, bytes out. Output that the peer does not take at once waits in a
// queue (up to a limit; a peer that never reads loses the excess rather than
// stalling the device). The close handler runs when the peer hangs up or a
// read fails; the connection must not be destroyed inside a handler (post the
// destruction to the loop instead).
class StreamConnection {
  public:
    // Owning form: a socket or terminal master, switched to non-blocking.
    StreamConnection(EventLoop& loop, UniqueFd fd, std::string transport);
    // Borrowed form: separate read and write descriptors that stay open and
    // blocking (standard input and output).
    StreamConnection(EventLoop& loop, int readFd, int writeFd, std::string transport);
    ~StreamConnection();
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    void onReceive(std::function<void(ByteView)> handler) { receive_ = std::move(handler); }
    void onClose(std::function<void()> handler) { close_ = std::move(handler); }
    void write(ByteView bytes);
    void write(const std::string& text) {
        write(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    const std::string& transport() const { return transport_; }
    bool closed() const { return closed_; }

  private:
    void handleEvents(short revents);
    void flush();
    void shutDown();

    EventLoop& loop_;
    UniqueFd owned_;
    int readFd_;
    int writeFd_;
    bool borrowed_;
    bool closed_ = false;
    std::string transport_;
    Bytes pending_;
    std::function<void(ByteView)> receive_;
    std::function<void()> close_;
};

// One message per packet (SOCK_SEQPACKET).
class PacketConnection {
  public:
    PacketConnection(EventLoop& loop, UniqueFd fd, std::string transport);
    ~PacketConnection();
    PacketConnection(const PacketConnection&) = delete;
    PacketConnection& operator=(const PacketConnection&) = delete;

    void onReceive(std::function<void(ByteView)> handler) { receive_ = std::move(handler); }
    void onClose(std::function<void()> handler) { close_ = std::move(handler); }
    void send(ByteView packet);
    const std::string& transport() const { return transport_; }

  private:
    void handleEvents(short revents);
    void flush();
    void shutDown();

    EventLoop& loop_;
    UniqueFd fd_;
    bool closed_ = false;
    std::string transport_;
    std::deque<Bytes> pending_;
    std::function<void(ByteView)> receive_;
    std::function<void()> close_;
};

}  // namespace devsim
