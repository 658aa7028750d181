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

[[noreturn]] void usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "server-sim: " << problem << "\n";
    std::cerr << "usage: server-sim [--profile FILE] [--http-port N] [--https-port N] [--no-http]\n"
                 "                  [--no-https] [--cert-out PEM] [--state FILE] [--lenient]\n"
                 "                  [--fault KIND[:key=value,...]]... [--update-dir DIR]\n"
                 "                  [--update-auth USER:PASSWORD]\n";
    std::exit(2);
}

int portValue(const std::string& text) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0 || v > 65535) usage("bad port " + text);
    return static_cast<int>(v);
}

// Sample data of the installed tree the program belongs to, else of the
// source tree it was built from.
fs::path sampleData(const std::string& name) {
    const fs::path installed = common::InstalledDataFolder(common::ExecutablePath());
    if (!installed.empty()) return installed / "server-sim" / name;
    return fs::path(SERVER_SIM_SOURCE_DIR) / "data/server-sim" / name;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--profile")
            o.profile = next();
        else if (a == "--http-port")
            o.httpPort = portValue(next());
        else if (a == "--https-port")
            o.httpsPort = portValue(next());
        else if (a == "--no-http")
            o.http = false;
        else if (a == "--no-https")
            o.https = false;
        else if (a == "--cert-out")
            o.certOut = next();
        else if (a == "--state")
            o.stateFile = next();
        else if (a == "--lenient")
            o.lenient = true;
        else if (a == "--fault")
            o.faults.push_back(next());
        else if (a == "--update-dir")
            o.updateDir = next();
        else if (a == "--update-auth") {
            std::string pair = next();
            auto colon = pair.find(':');
            if (colon == std::string::npos || colon == 0)
                usage("--update-auth needs USER:PASSWORD");
            o.updateUser = pair.substr(0, colon);
            o.updatePassword = pair.substr(colon + 1);
        } else if (a == "--help" || a == "-h")
            usage("");
        else
            usage("unknown option " + a);
    }
    if (!o.http && !o.https) usage("both ports switched off");
    if (o.profile.empty()) o.profile = sampleData("profile.txt");
    if (o.updateDir.empty()) o.updateDir = sampleData("update");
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
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                          : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) {
        std::cerr << "server-sim: cannot listen on 127.0.0.1:" << port << "\n";
        std::exit(1);
    }
    return bound;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);

    // Signals are taken by sigwait below; every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::optional<Profile> profile;
    try {
        profile = loadProfile(options.profile, todayLocal());
    } catch (const ProfileError& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
        return 1;
    }
    if (options.lenient) {
        profile->checkSeason = false;
        profile->checkPrice = false;
    }
    TicketStore store(profile->firstSerial, profile->firstWhitelist);
    FaultBook faults;
    try {
        if (!options.stateFile.empty()) store.attachStateFile(options.stateFile);
        for (const auto& option : options.faults) faults.add(parseFaultOption(option));
    } catch (const std::exception& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
        return 1;
    }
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
    std::printf("ready\n");
    std::fflush(stdout);

    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    sim.shutdown();
    if (http) http->stop();
    if (https) https->stop();
    for (auto& t : threads) t.join();
    try {
        store.save();
    } catch (const std::exception& e) {
        std::cerr << "server-sim: " << e.what() << "\n";
    }
    return 0;
}
