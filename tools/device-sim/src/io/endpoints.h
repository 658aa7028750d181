// Where hosts and testers reach the simulator: listening TCP and unix
// sockets, and a pseudo-terminal that a host opens like a serial port.
#pragma once

#include <functional>
#include <string>

#include "io/connection.h"
#include "io/event_loop.h"

namespace devsim {

// Removes a socket file or symlink left at `path` by an earlier run; `type`
// is S_IFSOCK or S_IFLNK. Anything else at that path is not ours to delete:
// throws std::runtime_error.
void removeStale(const std::string& path, unsigned type);

// Listens on address:port (port 0 picks a free one); `boundPort` receives the
// port in use. Throws std::runtime_error on failure.
UniqueFd listenTcp(const std::string& address, int port, int& boundPort);
// Listens on a unix socket of the given type (SOCK_STREAM, SOCK_SEQPACKET),
// replacing a stale socket file at that path. Throws on failure.
UniqueFd listenUnix(const std::string& path, int type);

// The master side of a pseudo-terminal in raw mode. The simulator keeps the
// slave side open as well, so the master does not see a hang-up each time a
// host closes its end.
struct Pty {
    UniqueFd master;
    UniqueFd slaveKeeper;
    std::string path;  // the slave's path, /dev/pts/N
};
Pty openPty();

// Calls `accepted` with every new connection on a listening socket.
class Acceptor {
  public:
    Acceptor(EventLoop& loop, UniqueFd listening, std::function<void(UniqueFd)> accepted);
    ~Acceptor();
    Acceptor(const Acceptor&) = delete;
    Acceptor& operator=(const Acceptor&) = delete;

  private:
    EventLoop& loop_;
    UniqueFd fd_;
    std::function<void(UniqueFd)> accepted_;
};

}  // namespace devsim
