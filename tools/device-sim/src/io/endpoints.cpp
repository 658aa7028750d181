/*
 * Creates the endpoints the simulator serves: a TCP listener on an IPv4 address, a Unix socket
 * listener, a raw pseudo-terminal, and an Acceptor that passes each accepted peer to a callback
 * from the event loop. Failures throw std::runtime_error, carrying the system error text where a
 * call failed. A Unix socket path is reclaimed only when nothing answers on it, and removeStale
 * refuses to delete a file of any other type.
 */
#include "io/endpoints.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace devsim {

namespace {
// Reads errno when called, so it must be built right after the failing call.
std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}
}  // namespace

// lstat does not follow links, so a symlink at the path counts as another type and is refused. A
// missing path is not an error; type is an S_IFMT value such as S_IFSOCK.
void removeStale(const std::string& path, unsigned type) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;  // nothing there
    if ((st.st_mode & S_IFMT) != type)
        throw std::runtime_error(path + " exists and is not left over from an earlier run");
    ::unlink(path.c_str());
}

// boundPort receives the port actually bound, read back with getsockname; with port 0 that is the
// one the kernel chose. SO_REUSEADDR lets a restarted simulator bind while old connections are
// still in TIME_WAIT.
UniqueFd listenTcp(const std::string& address, int port, int& boundPort) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) throw systemError("socket");
    int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw systemError("bind " + address + ":" + std::to_string(port));
    // Up to 16 connections may wait to be accepted.
    if (::listen(fd.get(), 16) != 0) throw systemError("listen");
    socklen_t len = sizeof sa;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&sa), &len);
    boundPort = ntohs(sa.sin_port);
    return fd;
}

namespace {

// Whether a program listens on the socket at `sa` (a connection is taken and
// dropped at once).
bool socketAnswers(const sockaddr_un& sa, int type) {
    // A socket that cannot be created counts as not answering.
    UniqueFd probe(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    return probe && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

}  // namespace

UniqueFd listenUnix(const std::string& path, int type) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, so the longest accepted path is one byte
    // shorter than the array.
    if (path.size() >= sizeof sa.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    if (!fd) throw systemError("socket");
    // Only a socket nobody listens on any more is left over; a live one
    // belongs to a running simulator and stays.
    if (socketAnswers(sa, type)) throw std::runtime_error(path + " is in use by a running program");
    removeStale(path, S_IFSOCK);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw systemError("bind " + path);
    if (::listen(fd.get(), 16) != 0) throw systemError("listen");
    return fd;
}

// Opens a pseudo-terminal and returns the master together with the slave's path. A slave
// descriptor is kept open so the master does not report a hangup while no client has the terminal
// open.
Pty openPty() {
    Pty pty;
    pty.master = UniqueFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!pty.master) throw systemError("posix_openpt");
    if (::grantpt(pty.master.get()) != 0 || ::unlockpt(pty.master.get()) != 0)
        throw systemError("unlockpt");
    char name[128];
    if (::ptsname_r(pty.master.get(), name, sizeof name) != 0) throw systemError("ptsname");
    pty.path = name;
    pty.slaveKeeper = UniqueFd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!pty.slaveKeeper) throw systemError("open " + pty.path);
    termios tio{};
    // Raw mode passes bytes unchanged, without echo or line editing; if the attributes cannot be
    // read, the terminal keeps its defaults.
    if (::tcgetattr(pty.slaveKeeper.get(), &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(pty.slaveKeeper.get(), TCSANOW, &tio);
    }
    return pty;
}

Acceptor::Acceptor(EventLoop& loop, UniqueFd listening, std::function<void(UniqueFd)> accepted)
    : loop_(loop), fd_(std::move(listening)), accepted_(std::move(accepted)) {
    setNonBlocking(fd_.get());
    loop_.watch(fd_.get(), POLLIN, [this](short) {
        // One peer is accepted per readable event; a failed accept4 is ignored and the next event
        // tries again.
        UniqueFd peer(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer) return;
        int on = 1;
        ::setsockopt(peer.get(), IPPROTO_TCP, TCP_NODELAY, &on,
                     sizeof on);  // fails on unix sockets
        accepted_(std::move(peer));
    });
}

Acceptor::~Acceptor() {
    // Unwatch before fd_ closes the listening socket during member destruction.
    loop_.unwatch(fd_.get());
}

}  // namespace devsim
