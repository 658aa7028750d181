// Small HTTP(S) servers on 127.0.0.1 for the client's transport tests:
// one that answers with whatever the test asks for and keeps what it
// received, and one that accepts connections and never says a word.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

struct Received {
    std::string method, path, body;
    httplib::Headers headers;
};

struct Answer {
    int status = 200;
    std::string body;  // sent as it stands (windows-1252 bytes)
};

class Server {
  public:
    // Plain HTTP, or HTTPS with the given certificate and key files.
    Server();
    Server(const std::filesystem::path& cert, const std::filesystem::path& key);
    ~Server();

    int port() const { return port_; }
    void answer(Answer a);
    std::vector<Received> received();

  private:
    void start();
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    Answer answer_;
    std::vector<Received> received_;
};

// Accepts connections and keeps them open without answering.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    int port() const { return port_; }

  private:
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A self-signed certificate for 127.0.0.1 (made with the openssl tool).
struct Certificate {
    std::filesystem::path cert, key;
};
Certificate makeCertificate(const std::filesystem::path& folder);

}  // namespace loopback
