// One complete card issue against the simulators: a Readomat V2i on
// device-sim (pseudo-terminal, BLL4 forms), the guest-card server on
// server-sim (HTTP): card wait, produce request, store insert, track write
// with its beep and LED pause, confirmation. "Time" is the wall time of a
// sale (mostly the wire and the protocol's waits); "CPU" is the CPU time of
// this process, which is the station with both libraries and its worker
// threads, the simulators excluded.
#include <benchmark/benchmark.h>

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

struct World {
    testsupport::TempDir dir;
    std::unique_ptr<serversim::ServerSim> server;
    std::unique_ptr<devicesim::DeviceSim> device;
    RecordingView view;
    std::unique_ptr<Station> station;

    World() {
        const fs::path libs = fs::read_symlink("/proc/self/exe").parent_path() / "../lib";
        for (const char* library : {"libZorlink32.so", "libVendrix.so"})
            fs::create_symlink(libs / library, dir / library);
        serversim::ServerSimOptions so;
        so.https = false;
        server = std::make_unique<serversim::ServerSim>(so);
        devicesim::DeviceSimOptions dso;
        dso.tcp = false;
        dso.mode = "bll4";
        device = std::make_unique<devicesim::DeviceSim>(dso);
        setenv("ZORLINK32_PORTS", device->writePortMap(1, 1).c_str(), 1);
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=4\r\nDevice Port=1\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\n"
            << "SOAP Port=" << server->httpPort() << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server->pinc()) << "\r\n";
        StationEnvironment env;
        env.folder = dir.path();
        env.builtinMasks = BuiltinCarrierMasks();
        station = std::make_unique<Station>(view, env);
        station->FormCreate();
        station->FirstActivation();
        if (!station->loggedIn()) std::abort();
        IssuePage& page = station->issuePage();
        page.SelectCardType(issue::TariffPage::Issue, 1);  // the day card
        view.fields = {"", "Berg", "Eva", "0"};
    }
    ~World() { station->FormDestroy(); }
};

void BM_IssueCard(benchmark::State& state) {
    static World world;
    int serial = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        world.device->command("carrier present 6 " + std::to_string(++serial));
        state.ResumeTiming();
        world.station->issuePage().bFreigabeClick();
        if (world.view.panelColour != PanelColour::LightGreen) {
            state.SkipWithError(world.view.panelText.c_str());
            break;
        }
    }
}
BENCHMARK(BM_IssueCard)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
