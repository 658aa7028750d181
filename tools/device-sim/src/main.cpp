// device-sim: the card devices, simulated. See README.md.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <poll.h>
#include <cstdio>
#include <exception>

#include "common/command_line.h"
#include "simulator.h"

namespace {

// SIGPIPE is ignored so writing to a closed connection gives an error instead of ending the
// process.
int run(const devsim::Options& options) {
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    devsim::UniqueFd signals(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));

    try {
        devsim::Simulator sim(options);
        // The start-up lines are flushed at once so a program reading a pipe sees them.
        for (const auto& line : sim.start()) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        sim.loop().watch(signals.get(), POLLIN, [&sim](short) { sim.stop(); });
        sim.run();
        sim.loop().unwatch(signals.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "device-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunTool({"device-sim", devsim::usageText()}, argc, argv,
                           [](common::Arguments& args) { return run(devsim::parseOptions(args)); });
}
