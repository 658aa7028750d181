/*
 * Starts the server-sim binary as a child process, reads its ports and certificate from the lines
 * it prints before "ready", and then drives it through HTTP control requests. The constructor
 * turns the options into command-line flags. Every control call goes through control(), which uses
 * the plain HTTP port when there is one and otherwise HTTPS, checked against the simulator's own
 * certificate. A 404 answer becomes the text "null", so the JSON helpers return a null value and
 * setTicketStatus can tell an unknown ticket apart.
 */
#include "serversim/server_sim.h"

#include <httplib.h>

#include <chrono>
#include <thread>
#include <sstream>
#include <stdexcept>

namespace serversim {

using nlohmann::json;

namespace {
// Upper bound for the ready line; if the simulator takes longer, the constructor throws.
constexpr auto kStartWait = std::chrono::seconds(20);
}

ServerSim::ServerSim(ServerSimOptions options) {
    std::vector<std::string> args;
    args.push_back("--profile");
    args.push_back(options.profile.empty()
                       ? testsupport::sourcePath("data/server-sim/profile.txt").string()
                       : options.profile.string());
    args.push_back("--cert-out");
    // The certificate goes into the object's temporary folder. dir_ is declared before process_,
    // so the folder exists before the child starts.
    args.push_back((dir_ / "server-sim-cert.pem").string());
    if (!options.stateFile.empty()) {
        args.push_back("--state");
        args.push_back(options.stateFile.string());
    }
    for (const auto& f : options.faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    if (options.lenient) args.push_back("--lenient");
    if (!options.http) args.push_back("--no-http");
    if (!options.https) args.push_back("--no-https");
    if (!options.updateDir.empty()) {
        args.push_back("--update-dir");
        args.push_back(options.updateDir.string());
    }
    // extraArgs go last, after all flags built from the named options.
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

    process_ = std::make_unique<testsupport::ChildProcess>(
        testsupport::binPath("server-sim").string(), args);
    auto ready =
        process_->waitForLine([](const std::string& l) { return l == "ready"; }, kStartWait);
    if (!ready) throw std::runtime_error("server-sim did not report ready");
    // Scans all output so far, not only the ready line: "http HOST PORT" and "https HOST PORT" set
    // the ports, and "cert PATH" sets the certificate path after skipping the five characters
    // "cert ". A port whose line never appears stays 0, as with --no-http.
    for (const auto& line : process_->output()) {
        std::istringstream in(line);
        std::string word, host;
        in >> word;
        if (word == "http")
            in >> host >> httpPort_;
        else if (word == "https")
            in >> host >> httpsPort_;
        else if (word == "cert")
            certPath_ = line.substr(5);
    }
}

// Members are destroyed in reverse order of declaration, so process_ goes before dir_ and its
// certificate file.
ServerSim::~ServerSim() = default;

std::string ServerSim::httpUrl() const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + "/qlcard";
}

std::string ServerSim::httpsUrl() const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/qlcard";
}

std::string ServerSim::control(const std::string& method, const std::string& path,
                               const std::string& body) {
    // Any method other than GET or DELETE is sent as a POST with a JSON content type, even with an
    // empty body as in reset(). Timeouts are 5 s to connect and 10 s to read.
    auto run = [&](auto& client) {
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        if (method == "GET") return client.Get(path);
        if (method == "DELETE") return client.Delete(path);
        return client.Post(path, body, "application/json");
    };
    auto exchange = [&]() {
        // HTTP is used whenever its port is known; HTTPS only when the simulator runs without
        // HTTP.
        if (httpPort_) {
            httplib::Client client("127.0.0.1", httpPort_);
            return run(client);
        }
        httplib::SSLClient client("127.0.0.1", httpsPort_);
        client.set_ca_cert_path(certPath_.c_str());
        return run(client);
    };
    httplib::Result result = exchange();
    if (!result) throw std::runtime_error("server-sim control " + path + ": no answer");
    // Mapped to the JSON literal null, so callers that parse the result get a null value.
    if (result->status == 404) return "null";
    if (result->status != 200)
        throw std::runtime_error("server-sim control " + path + ": " + result->body);
    return result->body;
}

int ServerSim::qlid() {
    return json::parse(control("GET", "/control/profile"))["qlid"];
}
std::string ServerSim::pinc() {
    return json::parse(control("GET", "/control/profile"))["pinc"];
}
json ServerSim::tickets() {
    return json::parse(control("GET", "/control/tickets"));
}
json ServerSim::ticket(int srnr) {
    return json::parse(control("GET", "/control/tickets/" + std::to_string(srnr)));
}
void ServerSim::setTicketStatus(int srnr, int stat) {
    // An unknown ticket answers 404, which control() has already turned into "null".
    if (control("POST", "/control/tickets/" + std::to_string(srnr), json{{"stat", stat}}.dump()) ==
        "null")
        throw std::runtime_error("server-sim has no ticket " + std::to_string(srnr));
}
json ServerSim::whitelist() {
    return json::parse(control("GET", "/control/whitelist"));
}
void ServerSim::waitForWhitelist(std::size_t count, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Re-reads the whole list every 10 ms and polls at least once, even when bound is zero.
        const std::size_t held = whitelist().size();
        if (held >= count) return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("server-sim holds " + std::to_string(held) +
                                     " whitelist entries, not " + std::to_string(count));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
json ServerSim::requests() {
    return json::parse(control("GET", "/control/requests"));
}
std::string ServerSim::lastRequestBody() {
    // Returned unparsed, since the body holds the raw request bytes.
    return control("GET", "/control/requests/last");
}
void ServerSim::clearRequests() {
    control("DELETE", "/control/requests");
}
void ServerSim::addFault(const json& fault) {
    control("POST", "/control/faults", fault.dump());
}
void ServerSim::addFault(const std::string& option) {
    // Sends the command-line text as a JSON string value, not as an object.
    addFault(json(option));
}
void ServerSim::replyOnce(const std::string& op, const std::string& body) {
    // A one-shot raw fault limited to op, kept with the other faults until it is used or cleared.
    addFault(json{{"kind", "raw"}, {"op", op}, {"count", 1}, {"body", body}});
}
void ServerSim::clearFaults() {
    control("DELETE", "/control/faults");
}
void ServerSim::reset() {
    control("POST", "/control/reset");
}

int ServerSim::stop() {
    return process_->terminate();
}

}  // namespace serversim
