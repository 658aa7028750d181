// Start-up refusals, and the station's log: every failure the operator sees
// leaves its reason in Mirandol.log, and the PIN never does.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "common/registry.h"
#include "serversim/server_sim.h"
#include "station/station.h"
#include "station/station_environment.h"
#include "station_fixture.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;

struct FailureLog : StationFixture {
    serversim::ServerSim sim{[] {
        serversim::ServerSimOptions o;
        o.https = false;
        o.lenient = true;
        return o;
    }()};

    // Settings that log in at the simulator with `pin`.
    void writeLoginIni(const std::string& pin) {
        writeIni("GerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
                 std::to_string(sim.httpPort()) + "\r\nQLID=" + std::to_string(sim.qlid()) +
                 "\r\nPINC=" + TNorvaCrypt().Encrypt(pin) + "\r\n");
    }
    std::string log() { return testsupport::ReadFile(dir / "Mirandol.log"); }
};

// A read-only store would lose every sale: the program ends, the log says why.
TEST_F(FailureLog, ReadOnlyStoreEndsTheProgram) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    {
        Station first(view, env());
        first.FormCreate();
        first.FormDestroy();
    }
    ::chmod((dir / "Mirandol.db3").c_str(), 0444);
    Station station(view, env());
    station.FormCreate();
    EXPECT_FALSE(station.FormShow());
    EXPECT_EQ(view.errors.back(), "Kann Datenbank nicht öffnen ! - Programm wird beendet !");
    EXPECT_NE(log().find("2026-12-12 09:00:00 FAILURE store: cannot open the sales store: " +
                         (dir / "Mirandol.db3").string() + " is read-only\n"),
              std::string::npos)
        << log();
    EXPECT_NE(log().find("FAILURE start: the program ends: the sales store cannot be used"),
              std::string::npos);
}

// Login failures: the operator's box as always, the log with the reason;
// neither the right nor the wrong PIN is written.
TEST_F(FailureLog, LoginFailuresWithTheirReasonsAndNoPin) {
    installDeviceLibrary();
    writeLoginIni("0000");
    Station station(view, env());
    station.FormCreate();
    view.startTimer = true;  // no settings dialog
    station.FirstActivation();
    EXPECT_NE(log().find("FAILURE server startup: refused by the server: rslt "), std::string::npos)
        << log();

    writeLoginIni(sim.pinc());
    sim.addFault(nlohmann::json{{"kind", "http-status"}, {"status", 503}, {"count", 1}});
    Station again(view, env());
    again.FormCreate();
    again.FirstActivation();
    EXPECT_EQ(view.errors.back(), "Fehler -1 beim Login! HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(log().find("FAILURE server startup: HTTP status: HTTP/1.1 503"), std::string::npos)
        << log();
    EXPECT_EQ(log().find("0000"), std::string::npos) << log();
    EXPECT_EQ(log().find(sim.pinc()), std::string::npos) << log();
}

TEST_F(FailureLog, DeviceAndStoreFailures) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    // GerType 7 opens no port: the device gives no version.
    EXPECT_NE(log().find("FAILURE device: connect <unbekannt> on port 1: result " +
                         std::to_string(station.lastResult())),
              std::string::npos)
        << log();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Mirandol.db3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(station.store().FirstDatabase().Handle(), 0);
    EXPECT_EQ(station.store().InsertSale(1, store::NewSale{}), -1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(log().find("FAILURE store: database is locked"), std::string::npos) << log();
}

// A store of the Windows program has its texts converted at the first start;
// the log says where the store as it was went.
TEST_F(FailureLog, ConversionOfAWindowsStoreIsNoted) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Mirandol.db3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE verkauf ([id] INTEGER PRIMARY KEY,[qlid] INTEGER,"
                           "[nacn] TEXT); INSERT INTO verkauf (qlid,nacn) VALUES "
                           "(1,cast(X'4DFC6C6C6572' as text));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Station station(view, env());
    station.FormCreate();
    EXPECT_NE(log().find("NOTE    store: 1 texts converted to UTF-8, the store before in " +
                         (dir / "Mirandol.windows-1252.db3").string() + "\n"),
              std::string::npos)
        << log();
}

// Mirandol.ini names the server: one another user could have written is
// not believed and not replaced.
TEST_F(FailureLog, SettingsFileOthersCouldWriteIsIgnored) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    const fs::path ini = dir / "Mirandol.ini";
    ::chmod(ini.c_str(), 0666);
    const std::string planted = testsupport::ReadFile(ini);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(station.settings().Qlid, 0);
    EXPECT_EQ(testsupport::ReadFile(ini), planted);
    EXPECT_NE(log().find("FAILURE settings: " + ini.string() + " ignored: writable by other users"),
              std::string::npos)
        << log();
}

// A registry file another user could have written is ignored while the
// station's environment is gathered; the station's log says so.
TEST_F(FailureLog, IgnoredRegistryFileIsLogged) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    const fs::path user = dir / "registry.ini";
    std::ofstream(user) << "[SOFTWARE\\Norvale\\Mirandol]\r\nSoapVerifyPeer=0\r\n";
    ::chmod(user.c_str(), 0666);
    StationEnvironment e = MachineStationEnvironment(
        dir.path(), common::Registry(user, dir / "machine.ini"), kUnknownName);
    EXPECT_TRUE(e.tls.verifyPeer);
    e.clock = &clock;
    Station station(view, std::move(e));
    station.FormCreate();
    EXPECT_NE(log().find("FAILURE settings: registry file " + user.string() +
                         " ignored: writable by other users"),
              std::string::npos)
        << log();
}

// Settings from the dialog that cannot be saved are reported, not lost in
// silence; a read-only file stays as it is.
TEST_F(FailureLog, SettingsThatCannotBeSavedAreReported) {
    installDeviceLibrary();
    writeLoginIni(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    const fs::path ini = dir / "Mirandol.ini";
    ::chmod(ini.c_str(), 0444);
    const std::string before = testsupport::ReadFile(ini);
    SettingsDialogValues values = DialogValuesFrom(station.settings(), TNorvaCrypt());
    values.port = "2";
    view.dialogAnswers.push_back(values);
    station.ApplySettings();
    EXPECT_EQ(view.warnings, std::vector<std::string>{kSettingsNotSavedText});
    EXPECT_EQ(testsupport::ReadFile(ini), before);
    EXPECT_NE(
        log().find("FAILURE settings: cannot write " + ini.string() + ": the file is read-only"),
        std::string::npos)
        << log();
}

}  // namespace
}  // namespace mirandol
