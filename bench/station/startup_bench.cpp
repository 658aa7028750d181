// Start-up of the station to a working main window (offscreen), with a sales
// store of 100,000 sales and a login profile of 1,000 price rows:
//
//   BM_StartupToMainWindow   FormCreate (settings, binding, masks, store,
//                            device check), the other windows, show, FormShow
//   BM_FirstActivation       the login at first activation against server-sim
//                            and the profile view; "server_ms" is the time of
//                            the same login by a bare client, i.e. the
//                            server's answer with the transfer, and
//                            "station_ms" what remains for the station
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <sstream>

#include "common/registry.h"
#include "serversim/server_sim.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "store/sales_store.h"

namespace {

namespace fs = std::filesystem;
using namespace mirandol;

constexpr int kSales = 100000;
constexpr int kPriceRows = 1000;

// Shared by both benchmarks: the temporary folder with store, profile, library link and ini, and
// the server simulator; setUp creates it once, and main stops the simulator and removes the
// folder.
struct World {
    fs::path folder;
    std::unique_ptr<serversim::ServerSim> sim;
};
World* gWorld = nullptr;

fs::path exeFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// All inserts run inside one BEGIN/COMMIT pair, so the 100,000 sales are written as a single
// transaction; any open or insert failure aborts the process.
void fillStore(const fs::path& folder, int qlid) {
    store::SalesStore s;
    if (!s.OpenSalesStore(folder)) std::abort();
    s.FirstQuery().SetStatement("BEGIN");
    s.FirstQuery().ExecSQL();
    for (int i = 0; i < kSales; ++i) {
        store::NewSale sale;
        sale.srnr = 1000000 + i;
        sale.tznr = 1 + i % 12;
        sale.tpnr = 1 + i % 4;
        sale.lika = "Saisonkarte Winter";
        sale.reka = "Erwachsener";
        sale.vorn = "Eva";
        sale.nacn = "Berg";
        // Integer division spreads the sales over one year: sale 50,000 gets 50,000 * 365 /
        // 100,000 = 182 days after 1 January 2025, and each sale lasts seven days.
        sale.fdat = common::AddDays({2025, 1, 1, 9, 0, 0}, i * 365 / kSales);
        sale.tdat = common::AddDays(sale.fdat, 7);
        sale.prei = 25.0 + i % 50;
        sale.chid = 7;
        // A distinct decimal serial per sale; sale 0 gets "67108864".
        sale.kcnr = std::to_string(0x04000000 + i);
        if (s.InsertSale(qlid, sale) < 0) std::abort();
    }
    s.FirstQuery().SetStatement("COMMIT");
    s.FirstQuery().ExecSQL();
}

// The sample profile with its price rows replaced by kPriceRows rows.
fs::path bigProfile(const fs::path& folder) {
    std::ifstream in(fs::path(MIRANDOL_SOURCE_TREE) / "data/server-sim/profile.txt");
    std::ostringstream out;
    std::string line;
    bool inPrices = false;
    while (std::getline(in, line)) {
        // Each section header decides anew whether the following lines are price lines; only the
        // [TCT] section counts.
        if (line.rfind("[", 0) == 0) inPrices = line == "[TCT]";
        // The column header of [TCT] is kept and followed by the generated rows; row 7, for
        // example, is 2 | 3 | 5007 | 0 | 2026-12-01 | 2027-04-30T23:59:59 | 10 | 27.50.
        if (inPrices && line.rfind("tznr", 0) == 0) {
            out << line << "\n";
            for (int i = 0; i < kPriceRows; ++i)
                out << 1 + i % 3 << " | " << 1 + i % 5 << " | " << 5000 + i
                    << " | 0 | 2026-12-01 | "
                    << "2027-04-30T23:59:59 | 10 | " << 20 + i % 40 << ".50\n";
            continue;
        }
        // The sample's own price rows are dropped; blank lines, '#' lines and headers pass
        // through.
        if (inPrices && !line.empty() && line[0] != '#' && line[0] != '[') continue;
        out << line << "\n";
    }
    const fs::path file = folder / "profile.txt";
    std::ofstream(file) << out.str();
    return file;
}

// Runs once, for whichever benchmark calls it first; the profile file is written before the
// simulator is built from it, and the store is filled under the simulator's qlid.
void setUp() {
    if (gWorld) return;
    gWorld = new World;
    char folder[] = "/tmp/mirandol-startup-bench-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    gWorld->folder = folder;
    setenv("MIRANDOL_BIN_DIR", (exeFolder() / "../bin").c_str(), 0);
    setenv("MIRANDOL_SOURCE_DIR", MIRANDOL_SOURCE_TREE, 0);
    serversim::ServerSimOptions options;
    options.https = false;
    options.profile = bigProfile(gWorld->folder);
    gWorld->sim = std::make_unique<serversim::ServerSim>(options);
    fs::create_symlink(exeFolder() / "../lib/libZorlink32.so", gWorld->folder / "libZorlink32.so");
    fillStore(gWorld->folder, gWorld->sim->qlid());
}

// With withMember false, QLID 0 is written in place of the simulator's number; the PINC is always
// written encrypted with TNorvaCrypt.
void writeIni(bool withMember) {
    TNorvaCrypt crypt;
    std::ofstream(gWorld->folder / "Mirandol.ini")
        << "[Optionen]\r\nGerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port="
        << gWorld->sim->httpPort() << "\r\nQLID=" << (withMember ? gWorld->sim->qlid() : 0)
        << "\r\nPINC=" << crypt.Encrypt(gWorld->sim->pinc()) << "\r\n";
}

StationEnvironment env() {
    // The registry reads two files in the temporary folder that nothing in this program writes.
    const common::Registry registry(gWorld->folder / "none.ini", gWorld->folder / "none2.ini");
    return MachineStationEnvironment(gWorld->folder, registry, kUnknownName);
}

// Closes any message box or dialog at once, so no run waits for an operator.
void dismissModals() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

void BM_StartupToMainWindow(benchmark::State& state) {
    setUp();
    writeIni(false);
    // The timer fires only while Qt processes events, as in the wait loop below or a modal
    // dialog's loop, and then closes whatever modal widget is active.
    QTimer dismisser;
    QObject::connect(&dismisser, &QTimer::timeout, dismissModals);
    dismisser.start(1);
    // Timed: building the shell, showing the window and processing events until FormShow has run;
    // closing and destroying are left out.
    for (auto _ : state) {
        auto shell = std::make_unique<StationShell>(env());
        shell->startTimer().stop();  // the unknown device type is not ready
        shell->mainWin().show();
        // FormShow runs queued after the window is shown.
        while (!shell->mainWin().isVisible()) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(shell->station().startupErrors());
        state.PauseTiming();
        shell->mainWin().closeWithoutQuestion();
        shell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FirstActivation(benchmark::State& state) {
    setUp();
    writeIni(true);
    QTimer dismisser;
    QObject::connect(&dismisser, &QTimer::timeout, dismissModals);
    dismisser.start(1);
    double serverMs = 0, totalMs = 0;
    // The bare client's login is measured by hand during the pause, then FirstActivation is timed;
    // for example, 30 ms of bare login and 120 ms in total give station_ms 90.
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = std::make_unique<StationShell>(env());
        shell->startTimer().stop();
        server::TQuilletSOAP bare;
        bare.Configure("127.0.0.1", static_cast<uint16_t>(gWorld->sim->httpPort()),
                       gWorld->sim->pinc(), gWorld->sim->qlid(), false);
        QElapsedTimer clock;
        clock.start();
        if (!bare.Startup()) std::abort();
        serverMs += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();

        clock.restart();
        shell->station().FirstActivation();
        totalMs += clock.nsecsElapsed() / 1e6;
        if (!shell->station().loggedIn()) state.SkipWithError("login failed");

        state.PauseTiming();
        shell->mainWin().closeWithoutQuestion();
        shell.reset();
        state.ResumeTiming();
    }
    // Both counters are averages per iteration, with station_ms being the total minus the bare
    // login.
    state.counters["server_ms"] = serverMs / state.iterations();
    state.counters["station_ms"] = (totalMs - serverMs) / state.iterations();
}
BENCHMARK(BM_FirstActivation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since it chooses its platform plugin then; a value
    // already in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The simulator is stopped before the folder that holds its profile is removed.
    gWorld->sim.reset();
    fs::remove_all(gWorld->folder);
    return 0;
}
