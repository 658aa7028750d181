/*
 * Runs test servers on 127.0.0.1. Server binds an httplib server, plain or TLS, to a free port and
 * serves it on its own thread. Each POST is recorded under a mutex and answered with the current
 * Answer. SilentServer accepts raw TCP connections and holds them unanswered until it is
 * destroyed. makeCertificate runs the openssl tool to make a self-signed key pair for 127.0.0.1.
 */
#include "loopback_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "testsupport/child_process.h"

namespace loopback {

Server::Server() : server_(std::make_unique<httplib::Server>()) {
    start();
}

Server::Server(const std::filesystem::path& cert, const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str())) {
    start();
}

void Server::start() {
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.method, req.path, req.body, req.headers});
        res.status = answer_.status;
        res.set_content(answer_.body, "text/xml");
    });
    // Binding before the thread starts means port() is known once the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

Server::~Server() {
    server_->stop();
    thread_.join();
}

void Server::answer(Answer a) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(a);
}

std::vector<Received> Server::received() {
    std::lock_guard lock(mutex_);
    return received_;
}

SilentServer::SilentServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // addr carries port 0, so the kernel picks the port, and getsockname reads it back.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 8) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
        std::vector<int> open;
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // The 20 ms poll lets stop_ be seen promptly. Accepted sockets are never read and are
            // closed only when the loop ends.
            if (poll(&p, 1, 20) == 1) {
                const int fd = accept(listenFd_, nullptr, nullptr);
                if (fd >= 0) open.push_back(fd);
            }
        }
        for (int fd : open) close(fd);
    });
}

SilentServer::~SilentServer() {
    stop_ = true;
    thread_.join();
    close(listenFd_);
}

Certificate makeCertificate(const std::filesystem::path& folder) {
    Certificate c{folder / "cert.pem", folder / "key.pem"};
    const auto result = testsupport::runProgram(
        "/usr/bin/openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", c.key.string(), "-out", c.cert.string(), "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"});
    if (result.status != 0) throw std::runtime_error("openssl could not make a certificate");
    return c;
}

}  // namespace loopback
