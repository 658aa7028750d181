// Starts server-sim for a test and talks to its control interface.
//
//   serversim::ServerSim sim;                       // sample profile, HTTP and HTTPS
//   curl ... "http://127.0.0.1:" + std::to_string(sim.httpPort()) + "/qlcard"
//   sim.addFault(R"({"kind":"http-status","status":500,"count":1})");
//   auto tickets = sim.tickets();                   // what the server really did
//
// The simulator is ended when the object goes away.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace serversim {

struct ServerSimOptions {
    std::filesystem::path profile;    // empty: the sample profile data/server-sim/profile.txt
    std::filesystem::path stateFile;  // empty: state in memory only
    std::vector<std::string> faults;  // "--fault" options, e.g. "delay:ms=500,op=produce"
    bool lenient = false;             // no season and price checks on produce
    bool http = true, https = true;
    std::filesystem::path updateDir;  // update service files; empty: the sample folder
    std::vector<std::string> extraArgs;
};

class ServerSim {
  public:
    // Starts the simulator and waits (bounded) for its "ready" line; throws
    // std::runtime_error when it does not come up.
    explicit ServerSim(ServerSimOptions options = {});
    ~ServerSim();
    ServerSim(const ServerSim&) = delete;
    ServerSim& operator=(const ServerSim&) = delete;

    int httpPort() const { return httpPort_; }    // 0 when switched off
    int httpsPort() const { return httpsPort_; }  // 0 when switched off
    const std::filesystem::path& certPath() const { return certPath_; }
    // "http://127.0.0.1:PORT/qlcard" and "https://127.0.0.1:PORT/qlcard".
    std::string httpUrl() const;
    std::string httpsUrl() const;

    // Member number and PIN of the loaded profile.
    int qlid();
    std::string pinc();

    // The control interface (see tools/server-sim/README.md); each call
    // throws std::runtime_error on a failed exchange.
    nlohmann::json tickets();
    nlohmann::json ticket(int srnr);           // null when unknown
    void setTicketStatus(int srnr, int stat);  // as the server's staff would
    nlohmann::json whitelist();
    // Waits until the server holds at least `count` whitelist entries (a
    // request it is still carrying out); throws when `bound` runs out.
    void waitForWhitelist(std::size_t count, std::chrono::milliseconds bound);
    nlohmann::json requests();      // received requests, oldest first
    std::string lastRequestBody();  // raw bytes of the last request
    void clearRequests();
    void addFault(const nlohmann::json& fault);
    void addFault(const std::string& option);  // command-line form
    // The next request of operation `op` (startup, produce, ...) gets
    // `body` (UTF-8; sent as windows-1252) as its reply, status 200.
    void replyOnce(const std::string& op, const std::string& body);
    void clearFaults();
    void reset();

    // Stops the simulator (SIGTERM); returns its exit status.
    int stop();
    testsupport::ChildProcess& process() { return *process_; }

  private:
    std::string control(const std::string& method, const std::string& path,
                        const std::string& body = {});

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ChildProcess> process_;
    int httpPort_ = 0, httpsPort_ = 0;
    std::filesystem::path certPath_;
};

}  // namespace serversim
