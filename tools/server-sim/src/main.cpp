// server-sim: the guest-card server (and update service) on loopback for
// tests and demonstrations. See README.md for the command line.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/command_line.h"
#include "common/install_paths.h"
#include "faults.h"
#include "guest_card_service.h"
#include "profile.h"
#include "self_signed.h"
#include "sim_server.h"
#include "ticket_store.h"
#include "update_service.h"

namespace fs = std::filesystem;
using namespace serversim;

namespace {

// Command-line settings; a port of 0 lets bindServer take any free port, and the empty paths are
// filled with defaults at the end of parse.
struct Options {
    fs::path profile;
    int httpPort = 0, httpsPort = 0;
    bool http = true, https = true;
    fs::path certOut;
    fs::path stateFile;
    bool lenient = false;
    std::vector<std::string> faults;
    fs::path updateDir;
    std::string updateUser, updatePassword;
};

const char* const kUsage =
    "usage: server-sim [--profile FILE] [--http-port N] [--https-port N] [--no-http]\n"
    "                  [--no-https] [--cert-out PEM] [--state FILE] [--lenient]\n"
    "                  [--fault KIND[:key=value,...]]... [--update-dir DIR]\n"
    "                  [--update-auth USER:PASSWORD]\n"
    "       server-sim --help | --version\n";

// Sample data of the installed tree the program belongs to, else of the
// source tree it was built from.
fs::path sampleData(const std::string& name) {
    // An empty installed-data folder selects the source-tree folder compiled in as
    // SERVER_SIM_SOURCE_DIR.
    const fs::path installed = common::InstalledDataFolder(common::ExecutablePath());
    if (!installed.empty()) return installed / "server-sim" / name;
    return fs::path(SERVER_SIM_SOURCE_DIR) / "data/server-sim" / name;
}

// Reads the options in order; a repeated option overwrites the earlier value, except --fault,
// which collects every occurrence. Defaults are applied only after the loop, so they never
// override a given value.
Options parse(common::Arguments& args) {
    Options o;
    while (!args.done()) {
        const std::string a = args.next();
        if (a == "--profile")
            o.profile = args.value(a);
        else if (a == "--http-port")
            o.httpPort = args.number<int>(a, 0, 65535);
        else if (a == "--https-port")
            o.httpsPort = args.number<int>(a, 0, 65535);
        else if (a == "--no-http")
            o.http = false;
        else if (a == "--no-https")
            o.https = false;
        else if (a == "--cert-out")
            o.certOut = args.value(a);
        else if (a == "--state")
            o.stateFile = args.value(a);
        else if (a == "--lenient")
            o.lenient = true;
        else if (a == "--fault")
            o.faults.push_back(args.value(a));
        else if (a == "--update-dir")
            o.updateDir = args.value(a);
        else if (a == "--update-auth") {
            const std::string pair = args.value(a);
            auto colon = pair.find(':');
            // The split is at the first colon only, so "ops:a:b" gives user "ops" and password
            // "a:b"; a leading colon (empty user) is refused, while an empty password is accepted.
            if (colon == std::string::npos || colon == 0)
                throw common::UsageError("--update-auth needs USER:PASSWORD");
            o.updateUser = pair.substr(0, colon);
            o.updatePassword = pair.substr(colon + 1);
        } else
            common::Arguments::unknown(a);
    }
    if (!o.http && !o.https) throw common::UsageError("both ports switched off");
    if (o.profile.empty()) o.profile = sampleData("profile.txt");
    if (o.updateDir.empty()) o.updateDir = sampleData("update");
    // The process id in the name keeps parallel instances from writing the same certificate file.
    if (o.certOut.empty())
        o.certOut =
            fs::temp_directory_path() / ("server-sim-" + std::to_string(getpid()) + "-cert.pem");
    return o;
}

// Binds `server` to 127.0.0.1 and serves it on its own thread.
int bindServer(httplib::Server& server, int port) {
    // httplib owns the task queue it is handed; enough workers that hanging
    // requests cannot starve the control interface.
    server.new_task_queue = [] { return new httplib::ThreadPool(24); };
    // httplib's default lets a second process listen on the same port (the
    // kernel then splits the requests); only a quick restart is allowed.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // With port 0, bind_to_any_port reports the port it picked; otherwise bind_to_port's success
    // is turned into the requested port or -1.
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) {
        std::cerr << "server-sim: cannot listen on 127.0.0.1:" << port << "\n";
        std::exit(1);
    }
    return bound;
}

// Start-up order: block the stop signals, load the profile, build the store, faults and services,
// bind and start each server, print the ports, then wait for a signal and save the store after all
// request threads have ended.
int serve(const Options& options) {
    // Signals are taken by sigwait below; every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // Blocked before any thread exists, so no thread receives them asynchronously and sigwait
    // below picks them up.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a client that has hung up then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    std::optional<Profile> profile;
    try {
        profile = loadProfile(options.profile, todayLocal());
    } catch (const ProfileError& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
        return 1;
    }
    // Lenient mode switches off both the season check and the price check of the loaded profile.
    if (options.lenient) {
        profile->checkSeason = false;
        profile->checkPrice = false;
    }
    // Built from profile values before the profile is moved into the service below.
    TicketStore store(profile->firstSerial, profile->firstWhitelist);
    FaultBook faults;
    try {
        if (!options.stateFile.empty()) store.attachStateFile(options.stateFile);
        for (const auto& option : options.faults) faults.add(parseFaultOption(option));
    } catch (const std::exception& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
        return 1;
    }
    // The profile is moved here; later code reads it only through service.profile().
    GuestCardService service(std::move(*profile), store);
    service.loadPresets();
    RequestLog log;
    UpdateService updates(options.updateDir, service.profile().qlid, faults, log,
                          options.updateUser, options.updatePassword);
    try {
        listUpdateFiles(options.updateDir);  // a broken manifest stops the start
    } catch (const std::exception& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
        return 1;
    }
    SimServer sim(service, store, faults, log, &updates);

    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::SSLServer> https;
    SelfSigned cert;
    std::vector<std::thread> threads;
    if (options.http) {
        http = std::make_unique<httplib::Server>();
        sim.mount(*http, "http");
        int port = bindServer(*http, options.httpPort);
        std::printf("http 127.0.0.1 %d\n", port);
        // The lambda captures by reference; http stays alive until the thread is joined at the end
        // of serve.
        threads.emplace_back([&] { http->listen_after_bind(); });
    }
    if (options.https) {
        try {
            cert = makeSelfSigned();
            writeCertificatePem(cert, options.certOut);
        } catch (const std::exception& e) {
            std::cerr << "server-sim: " << e.what() << "\n";
            return 1;
        }
        https = std::make_unique<httplib::SSLServer>(cert.certificate.get(), cert.key.get());
        if (!https->is_valid()) {
            std::cerr << "server-sim: TLS server could not be set up\n";
            return 1;
        }
        sim.mount(*https, "https");
        int port = bindServer(*https, options.httpsPort);
        std::printf("https 127.0.0.1 %d\n", port);
        std::printf("cert %s\n", fs::absolute(options.certOut).c_str());
        threads.emplace_back([&] { https->listen_after_bind(); });
    }
    // Announce readiness only once both accept loops run, so a stop request
    // can never arrive before a loop that would then never end.
    for (int i = 0; i < 5000; ++i) {
        if ((!http || http->is_running()) && (!https || https->is_running())) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flush pushes out the port, cert and ready lines even when stdout is a pipe and therefore
    // fully buffered.
    std::printf("ready\n");
    std::fflush(stdout);

    int signalNumber = 0;
    // Blocks until SIGTERM, SIGINT or SIGHUP arrives.
    sigwait(&stopSignals, &signalNumber);
    // Servers are stopped and their threads joined before the save, so no request changes the
    // store while it is written.
    sim.shutdown();
    if (http) http->stop();
    if (https) https->stop();
    for (auto& t : threads) t.join();
    try {
        store.save();
    } catch (const std::exception& e) {
        // A failed save is only reported; the exit status stays 0.
        std::cerr << "server-sim: " << e.what() << "\n";
    }
    return 0;
}
}  // namespace

// RunTool gets the tool name and usage text and runs the lambda, whose return value becomes the
// exit status.
int main(int argc, char** argv) {
    return common::RunTool({"server-sim", kUsage}, argc, argv,
                           [](common::Arguments& args) { return serve(parse(args)); });
}
