/*
 * Builds a temporary station folder for mirandol-cli tests. server-sim over plain HTTP and
 * device-sim on USB are started first; writeStation then writes Mirandol.ini and library links
 * that point at them; run and start launch the program with --home and a fixed environment. After
 * a run, the store in the same folder is opened directly and server-sim's requests are counted.
 * startServer must come before writeStation for the SOAP keys to be written, and storedSales and
 * serverRequests read the server, so they need it started.
 */
#include "cli_fixture.h"

#include <signal.h>

#include <fstream>

#include "settings/norva_crypt.h"

namespace clitest {

namespace fs = std::filesystem;

void CliFixture::startServer(serversim::ServerSimOptions options) {
    // Forced to HTTP to match the "SOAP SSL=0" that writeStation writes.
    options.https = false;
    server = std::make_unique<serversim::ServerSim>(options);
}

void CliFixture::startDevice(const std::string& mode) {
    devicesim::DeviceSimOptions options;
    options.tcp = false;
    options.usb = true;
    options.mode = mode;
    device = std::make_unique<devicesim::DeviceSim>(options);
    // The port map's path is kept for ZORLINK32_PORTS in environment().
    portMap = device->writePortMap(1, 1).string();
}

void CliFixture::writeStation(int type, const std::string& more) {
    // Links are made only when absent, because create_symlink throws on an existing path and
    // writeStation may run more than once.
    for (const char* library : {"libZorlink32.so", "libVendrix.so"})
        if (!fs::exists(home / library))
            fs::create_symlink(testsupport::binPath(std::string("../lib/") + library), home / library);
    // The ini is truncated and rewritten whole on each call, with CRLF line ends.
    std::ofstream ini(home / "Mirandol.ini");
    ini << "[Optionen]\r\nGerType=" << type << "\r\nDevice Port=1\r\n";
    // The SOAP keys are written only when server-sim runs; the PINC is stored encrypted with
    // TNorvaCrypt.
    if (server)
        ini << "SOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" << server->httpPort()
            << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << mirandol::TNorvaCrypt().Encrypt(server->pinc()) << "\r\n";
    // Appended verbatim at the end, so callers supply their own CRLFs and section headers.
    ini << more;
}

std::map<std::string, std::string> CliFixture::environment() const {
    // MIRANDOL_HOME is set to empty, and XDG_CONFIG_HOME points inside the temporary folder.
    std::map<std::string, std::string> env{{"MIRANDOL_HOME", ""},
                                           {"XDG_CONFIG_HOME", (home / "config").string()}};
    // Without a device, the variable names a file in home that the fixture never writes.
    env["ZORLINK32_PORTS"] = portMap.empty() ? (home / "no-ports.conf").string() : portMap;
    return env;
}

CliResult CliFixture::run(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--home", home.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = testsupport::runProgram(testsupport::binPath("mirandol-cli").string(), all,
                                           environment(), {}, std::chrono::seconds(120));
    // Parsing without exceptions yields a discarded value when stdout is not JSON. The raw text is
    // kept for failure messages.
    CliResult result{r.status, nlohmann::json::parse(r.output, nullptr, false), r.output};
    return result;
}

std::unique_ptr<testsupport::ChildProcess> CliFixture::start(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--home", home.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<testsupport::ChildProcess>(testsupport::binPath("mirandol-cli").string(),
                                                       all, environment());
}

void CliFixture::killWhen(const std::vector<std::string>& args,
                          const std::function<bool()>& reached) {
    auto cli = start(args);
    std::string output;
    // The wait is bounded to a minute. Output read between checks is collected for the message
    // shown if the program ends too early.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!reached() && std::chrono::steady_clock::now() < bound) {
        // An ASSERT in a void helper returns only from the helper; the calling test goes on after
        // the failure.
        ASSERT_TRUE(cli->running()) << "it ended before the moment to kill it: " << output;
        output += cli->readAvailable(std::chrono::milliseconds(20));
    }
    // Fails when the minute ran out before the moment was reached.
    ASSERT_TRUE(reached());
    ::kill(cli->pid(), SIGKILL);
    ASSERT_TRUE(cli->waitForExit(std::chrono::seconds(10)).has_value());
}

std::vector<store::SaleRecord> CliFixture::storedSales() {
    store::SalesStore s;
    EXPECT_TRUE(s.OpenSalesStore(home.path()));
    std::vector<store::SaleRecord> sales;
    // Only sales under server-sim's qlid are listed.
    auto rows = s.SalesList(server->qlid());
    for (rows->First(); !rows->Eof(); rows->Next())
        sales.push_back(store::SalesStore::SaleFromRow(*rows));
    return sales;
}

std::optional<store::SaleRecord> CliFixture::storedSale(std::int64_t id) {
    store::SalesStore s;
    EXPECT_TRUE(s.OpenSalesStore(home.path()));
    return s.FindSaleById(id);
}

int CliFixture::serverRequests(const std::string& op) {
    int n = 0;
    // Each matching request adds 1, since the comparison's bool converts to int.
    for (const auto& r : server->requests()) n += r["op"] == op;
    return n;
}

// contains needs an element equal to text, while mentions accepts any string element that contains
// part.
bool contains(const nlohmann::json& messages, const std::string& text) {
    for (const auto& m : messages)
        if (m == text) return true;
    return false;
}

bool mentions(const nlohmann::json& messages, const std::string& part) {
    for (const auto& m : messages)
        if (m.is_string() && m.get<std::string>().find(part) != std::string::npos) return true;
    return false;
}

}  // namespace clitest
