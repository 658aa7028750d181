// A station folder for mirandol-cli with server-sim as its guest-card server
// and device-sim as its reader (COM1) and coder (USB1).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devicesim/device_sim.h"
#include "serversim/server_sim.h"
#include "store/sales_store.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace clitest {

struct CliResult {
    int status = -1;
    nlohmann::json out;
    std::string text;  // standard output as printed
};

class CliFixture : public ::testing::Test {
  protected:
    testsupport::TempDir home;
    std::unique_ptr<serversim::ServerSim> server;
    std::unique_ptr<devicesim::DeviceSim> device;
    std::string portMap;

    // server-sim (HTTP only) with these options.
    void startServer(serversim::ServerSimOptions options = {});
    // device-sim with a pseudo-terminal and a USB socket in `mode`.
    void startDevice(const std::string& mode = "bll4");
    // Mirandol.ini for device type `type` against the running simulators,
    // with the libraries linked into the station folder.
    void writeStation(int type, const std::string& more = "");

    // Runs mirandol-cli with --home and these arguments.
    CliResult run(const std::vector<std::string>& args);
    // The same, started in the background (for killing it).
    std::unique_ptr<testsupport::ChildProcess> start(const std::vector<std::string>& args);
    std::map<std::string, std::string> environment() const;

    // Starts mirandol-cli with `args` in the background and kills it
    // (SIGKILL) as soon as `reached` holds, looking between reads of its
    // output; at most a minute.
    void killWhen(const std::vector<std::string>& args, const std::function<bool()>& reached);

    // The store as the next start finds it: this member's sales (newest
    // first), or one sale.
    std::vector<store::SaleRecord> storedSales();
    std::optional<store::SaleRecord> storedSale(std::int64_t id);
    // How many requests of `op` server-sim got.
    int serverRequests(const std::string& op);
};

// Whether `messages` holds `text`, or a message that contains it.
bool contains(const nlohmann::json& messages, const std::string& text);
bool mentions(const nlohmann::json& messages, const std::string& part);

}  // namespace clitest
