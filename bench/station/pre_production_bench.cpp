// A pre-production run of 1,000 cards against the simulators: an Inkora Max
// on device-sim (USB packet socket; every card a chip card of its own from
// the hoppers, its face rendered, sent in image slices and saved as a
// picture by the simulator), the guest-card server on server-sim (HTTP).
// Each card: feed and read, the store look-up, the registration (journalled),
// the second read with the face print, the store insert and the list's new
// row, the eject. The station runs on a manual clock, so the run's own
// pauses cost nothing; the wall time is the station, the wire and both
// simulators.
//
// Counters: ms per card over the first and the last hundred cards, and
// their ratio (a store, list or journal that slowed down with its size
// would show here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "builtin_masks.h"
#include "devicesim/device_sim.h"
#include "recording_view.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station.h"
#include "testsupport/test_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace mirandol;
using Steady = std::chrono::steady_clock;

// Keeps the moment each card was done, and nothing else of the cards.
struct TimingView : RecordingView {
    std::vector<Steady::time_point> done;
    void PreProductionCardDone(const PreProducedCard& card) override {
        if (card.counted) done.push_back(Steady::now());
    }
};

struct World {
    testsupport::TempDir dir;
    std::unique_ptr<serversim::ServerSim> server;
    std::unique_ptr<devicesim::DeviceSim> device;
    common::ManualClock clock{common::SystemClock().Now()};
    TimingView view;
    std::unique_ptr<Station> station;

    explicit World(int cards) {
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        for (const char* library : {"libZorlink32.so", "libVendrix.so"})
            fs::create_symlink(bin / "../lib" / library, dir / library);
        fs::copy_file(bin / "../bin/GC000020.TED", dir / "GC000020.TED");
        serversim::ServerSimOptions so;
        so.https = false;
        server = std::make_unique<serversim::ServerSim>(so);
        devicesim::DeviceSimOptions dso;
        dso.tcp = false;
        dso.usb = true;
        dso.mode = "bll4";
        device = std::make_unique<devicesim::DeviceSim>(dso);
        device->command("trays " + std::to_string(cards) + " 0");
        device->command("tray-cards on");
        device->command("output " + (dir / "faces").string());
        fs::create_directory(dir / "faces");
        setenv("ZORLINK32_PORTS", device->writePortMap(1, 1).c_str(), 1);
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=11\r\nDevice Port=1\r\nGet Card=2\r\nSOAP URL=127.0.0.1\r\n"
            << "SOAP SSL=0\r\nSOAP Port=" << server->httpPort() << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server->pinc()) << "\r\n";
        StationEnvironment env;
        env.folder = dir.path();
        env.builtinMasks = BuiltinCarrierMasks();
        env.clock = &clock;
        station = std::make_unique<Station>(view, env);
        station->FormCreate();
        station->FirstActivation();
        if (!station->loggedIn()) std::abort();
        station->SwitchPage(1);
        station->issuePage().SelectCardType(issue::TariffPage::PreProduction, 0);
        view.quantity = std::to_string(cards);
    }
    ~World() { station->FormDestroy(); }
};

double msPerCard(const std::vector<Steady::time_point>& done, std::size_t from, std::size_t to) {
    return std::chrono::duration<double, std::milli>(done[to - 1] - done[from - 1]).count() /
           static_cast<double>(to - from);
}

void PreProductionRun(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world(cards);
        state.ResumeTiming();
        PreProduction& run = world.station->preProduction();
        run.btnProdClick();
        while (world.view.nextCardTimer) run.tNextCardTimer();
        state.PauseTiming();
        const auto& done = world.view.done;
        if (run.produced() != cards || done.size() != static_cast<std::size_t>(cards)) {
            state.SkipWithError("the run did not finish");
            break;
        }
        // Card 1 ends after start-up work; count from its end.
        const double first = msPerCard(done, 1, 101);
        const double last = msPerCard(done, done.size() - 100, done.size());
        state.counters["first100_ms_per_card"] = first;
        state.counters["last100_ms_per_card"] = last;
        state.counters["last_to_first"] = last / first;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cards);
}
BENCHMARK(PreProductionRun)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
