/*
 * Drives the Station through startup, first activation, login and day changes, using a
 * RecordingView, a ManualClock and a temporary program folder, and checks what the view records.
 * StationFixture builds the environment each Station is constructed with. LoginFixture adds a
 * server simulator over plain HTTP and writes a settings file that points the station at it. Each
 * test keeps the order the station needs: construct, FormCreate, FirstActivation, then DayChange
 * or SalesChanged. Store contents are prepared either through the station's own store or by
 * running the sqlite3 command-line tool on the database file.
 */
#include "station/station.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "builtin_masks.h"
#include "recording_view.h"
#include "serversim/server_sim.h"
#include "settings/settings_dialog_values.h"
#include "testsupport/child_process.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;

// A station folder with the built device library next to it, as installed.
struct StationFixture : ::testing::Test {
    // The program folder for one test. The settings file, the database and the Update and
    // OldVersions folders are all created inside it.
    testsupport::TempDir dir;
    RecordingView view;
    // Every Station here reads time through this clock, passed in by env(). The DayChange tests
    // move it themselves with SetNow and Advance.
    common::ManualClock clock{common::DateTime{2026, 12, 12, 9, 0, 0}};

    // Links the built device library into the program folder, where startup looks for it. Tests
    // that skip this call cover the path where the library is missing.
    void installDeviceLibrary() {
        fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"), dir / "libZorlink32.so");
    }

    // Returns a fresh environment on each call. The clock goes in by pointer, so the fixture must
    // outlive any Station built from it.
    StationEnvironment env() {
        StationEnvironment e;
        e.folder = dir.path();
        e.settings.defaultPrinter = "Kassendrucker";
        e.builtinMasks = BuiltinCarrierMasks();
        e.clock = &clock;
        return e;
    }

    // Overwrites the settings file with the [Optionen] header followed by the given lines. Each
    // line must carry its own CRLF ending, as the callers' strings do.
    void writeIni(const std::string& lines) { std::ofstream(dir / "Mirandol.ini") << "[Optionen]\r\n" << lines; }
};

TEST_F(StationFixture, MissingDeviceLibraryEndsTheProgram) {
    Station station(view, env());
    station.FormCreate();
    // This is an equality check, not a bit test, so a missing library must be the only startup
    // error.
    EXPECT_EQ(station.startupErrors(), unsigned(seDeviceLibrary));
    EXPECT_FALSE(station.FormShow());
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], "Zorlink32.DLL nicht gefunden! - Programm wird beendet!");
    EXPECT_FALSE(station.ConnectDevice());  // nothing to call
    // The settings file was written whole all the same.
    EXPECT_TRUE(fs::exists(dir / "Mirandol.ini"));
    // Startup still creates the Update and OldVersions folders that the software update relies on.
    EXPECT_TRUE(fs::is_directory(dir / "Update"));
    EXPECT_TRUE(fs::is_directory(dir / "OldVersions"));
}

// A directory at the database path makes opening the store fail while the device library is
// present.
TEST_F(StationFixture, StoreThatCannotBeOpenedEndsTheProgram) {
    installDeviceLibrary();
    fs::create_directory(dir / "Mirandol.db3");  // a folder where the file should be
    writeIni("GerType=7\r\n");
    Station station(view, env());
    station.FormCreate();
    // startupErrors is a bit set; only the database bit is required here.
    EXPECT_TRUE(station.startupErrors() & seDatabase);
    EXPECT_FALSE(station.FormShow());
    EXPECT_EQ(view.errors.back(), "Kann Datenbank nicht öffnen ! - Programm wird beendet !");
}

// The settings name GerType=7, which the station does not recognise, as the '<unbekannt>' label
// shows. Startup itself reports no error.
TEST_F(StationFixture, UnknownDeviceTypeConnectsWithoutPort) {
    installDeviceLibrary();
    writeIni("GerType=7\r\n");
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.deviceType, "<unbekannt>");
    EXPECT_EQ(station.startupErrors(), 0u);
    // Without a port the device gives no version: not ready, settings dialog follows.
    EXPECT_EQ(view.statusPanel, "Status: Fehler " + std::to_string(station.lastResult()));
    EXPECT_TRUE(view.startTimer);
    // A handle of -1 means no device connection stayed open.
    EXPECT_EQ(station.deviceHandle(), -1);
}

TEST_F(StationFixture, FirstActivationWithoutMemberOpensSettings) {
    installDeviceLibrary();
    writeIni("GerType=7\r\n");
    Station station(view, env());
    station.FormCreate();
    // The flag is cleared so the test calls FirstActivation directly, instead of relying on the
    // timer request left by FormCreate.
    view.startTimer = false;
    // The settings hold no member ID and no dialog answer is queued. The settings dialog therefore
    // opens once, no login follows, and issuing stays disabled, while the day checker is still
    // switched on.
    station.FirstActivation();
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_FALSE(view.issueEnabled);
    EXPECT_TRUE(view.dayChecker);
}

struct LoginFixture : StationFixture {
    // ServerSim takes its options in the constructor, so an immediately invoked lambda builds them
    // inline. HTTPS is off to match the SOAP SSL=0 setting below.
    serversim::ServerSim sim{[] {
        serversim::ServerSimOptions o;
        o.https = false;
        o.lenient = true;
        return o;
    }()};

    // Points the station at the simulator's HTTP port with its QLID. The PIN is stored encrypted
    // with TNorvaCrypt, the same class the settings test decrypts with, so passing a wrong PIN
    // here gives a failing login.
    void configure(const std::string& pin) {
        TNorvaCrypt crypt;
        writeIni("GerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
                 std::to_string(sim.httpPort()) + "\r\nQLID=" + std::to_string(sim.qlid()) +
                 "\r\nPINC=" + crypt.Encrypt(pin) + "\r\n");
    }
};

TEST_F(LoginFixture, LoginEnablesIssueAndResendsUnconfirmedSales) {
    configure(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    // A ticket the server produced, whose confirmation failed earlier.
    server::TQuilletSOAP client;
    client.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpPort()), sim.pinc(), sim.qlid(), false);
    // Produce is called directly on a separate SOAP client, so the simulator holds a ticket that
    // the station's store does not yet count as confirmed.
    ASSERT_TRUE(client.Produce(1, 1, 5, 2, 1, "", "Eva", "Berg", {2026, 12, 24}, -1, 12, "0", false));
    // A positive ResultCode from Produce is the ticket's serial number, which becomes the sale's
    // srnr below.
    ASSERT_GT(client.ResultCode(), 0) << client.ErrorText();  // the serial number
    store::NewSale sale;
    sale.srnr = client.ResultCode();
    sale.chid = 12;
    const int64_t id = station.store().InsertSale(sim.qlid(), sale);
    // tsProducedNotCommitted marks a sale whose confirmation to the server is still owed. The
    // login is expected to resend it.
    station.store().SetSaleStatus(id, store::tsProducedNotCommitted);

    view.startTimer = false;
    station.FirstActivation();
    // The message after << is evaluated only when the check fails, so front() is never reached on
    // an empty vector.
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    EXPECT_TRUE(station.loggedIn());
    EXPECT_TRUE(view.issueEnabled);
    // rfind(prefix, 0) == 0 is a starts-with test. The caption begins with the program name and
    // the QLID, and the remainder is not checked.
    EXPECT_EQ(view.caption.rfind("Norvale Mirandol - Quillet ID: " + std::to_string(sim.qlid()) + " - ", 0), 0u);
    // Both sides must agree after the resend: the store shows tsProduced and the simulator's
    // ticket carries stat 2.
    EXPECT_EQ(station.store().FindSaleById(id)->stat, store::tsProduced);
    EXPECT_EQ(sim.ticket(sale.srnr)["stat"], 2) << sim.ticket(sale.srnr).dump();
}

// The login starts the update check; a service answering garbage leaves
// the station logged in, with the reason in the update status line.
TEST_F(LoginFixture, LoginStartsTheUpdateCheck) {
    configure(sim.pinc());
    // Appends the update service URL to the settings that configure() just wrote, so the login has
    // a service to check.
    std::ofstream(dir / "Mirandol.ini", std::ios::app)
        << "Update URL=http://127.0.0.1:" << sim.httpPort() << "\r\n";
    Station station(view, env());
    station.FormCreate();
    // One raw '?' answer for getversions, limited by count 1, so the click further down gets the
    // simulator's real answer.
    sim.addFault(nlohmann::json{{"kind", "raw"}, {"op", "getversions"}, {"count", 1}, {"body", "?"}});
    station.FirstActivation();
    EXPECT_TRUE(station.loggedIn());
    // The searching label is already set when FirstActivation returns. The result appears only
    // after RunUpdates drives the update workflow.
    EXPECT_EQ(view.updateStatus, "Suche nach neuen Versionen");
    ASSERT_TRUE(view.RunUpdates(station.updates()));
    EXPECT_EQ(view.updateStatus, "Fehler 200 (Antwort ist kein JSON-Objekt)");
    EXPECT_EQ(view.updatePicture, UpdatePicture::ServerError);
    EXPECT_TRUE(view.issueEnabled);

    station.updates().ImageAnimateClick();  // checks again
    ASSERT_TRUE(view.RunUpdates(station.updates()));
    EXPECT_EQ(view.updateStatus, "Auf Stand (0.00)");  // the sample files are in place
    EXPECT_TRUE(std::filesystem::exists(dir / "Hinweise.txt"));
}

TEST_F(LoginFixture, SettingsOpenedWithoutMemberLogInOnOk) {
    installDeviceLibrary();
    writeIni("GerType=7\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
             std::to_string(sim.httpPort()) + "\r\nQLID=0\r\n");
    Station station(view, env());
    station.FormCreate();
    SettingsDialogValues values = DialogValuesFrom(station.settings(), TNorvaCrypt());
    // The ID is padded with spaces; the stored Qlid must still equal the plain number.
    values.qlid = " " + std::to_string(sim.qlid()) + " ";
    values.pin = sim.pinc();
    view.dialogAnswers.push_back(values);
    view.startTimer = false;
    station.FirstActivation();
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_TRUE(station.loggedIn());
    EXPECT_TRUE(view.issueEnabled);
    EXPECT_EQ(station.settings().Qlid, sim.qlid());
    // The dialog's plain PIN is kept only in encrypted form, and decrypting it gives back the
    // simulator's PIN.
    EXPECT_EQ(TNorvaCrypt().Decrypt(station.settings().PincEncrypted), sim.pinc());
}

TEST_F(LoginFixture, FailedLoginShowsServerText) {
    configure("0000");
    Station station(view, env());
    station.FormCreate();
    view.startTimer = false;
    station.FirstActivation();
    ASSERT_FALSE(view.errors.empty());
    // A starts-with check again. The full message also contains the server's error text, which is
    // not compared.
    EXPECT_EQ(view.errors.back().rfind("Fehler ", 0), 0u);
    EXPECT_NE(view.errors.back().find(" beim Login! "), std::string::npos);
    EXPECT_FALSE(view.issueEnabled);
}

TEST_F(LoginFixture, DayChangeLogsInAgain) {
    configure(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    station.FirstActivation();
    // Requests from the first login are cleared, so only logins caused by DayChange are counted.
    sim.clearRequests();
    station.DayChange();  // same day: nothing
    EXPECT_EQ(sim.requests().size(), 0u);
    EXPECT_EQ(view.validFrom, "2026-12-12");
    // The last second of the fixture's day still counts as the same day, so no login is sent.
    clock.SetNow(common::DateTime{2026, 12, 12, 23, 59, 59});
    station.DayChange();  // still the same day
    EXPECT_EQ(sim.requests().size(), 0u);
    // Advance(1000) from 23:59:59 crosses midnight. Exactly one login request goes out, and
    // validFrom moves on by one day.
    clock.Advance(1000);
    station.DayChange();
    EXPECT_EQ(sim.requests().size(), 1u);
    EXPECT_TRUE(station.loggedIn());
    EXPECT_EQ(view.validFrom, "2026-12-13");
}

// The sales list at first activation shows today's sales under the
// profile's names; after midnight the new day's (none yet).
TEST_F(LoginFixture, SalesListFollowsLoginAndNewDay) {
    configure(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    // Two sold tickets are written straight into the verkauf table: one at 09:30 on the fixture's
    // day and one on the evening before. Only the first falls inside today's filter.
    const std::string insert =
        "INSERT INTO verkauf (qlid,prod,srnr,stat,tznr,tpnr,lika,reka,nacn,depf) VALUES (" +
        std::to_string(sim.qlid()) + ",'2026-12-12 09:30:00',11,2,2,1,'alt','alt','Berg',-1),(" +
        std::to_string(sim.qlid()) + ",'2026-12-11 17:00:00',10,2,2,1,'alt','alt','Tal',-1);";
    // The SQL is handed to the sqlite3 tool as a separate process, so the rows are added outside
    // the station's own store connection.
    ASSERT_EQ(
        testsupport::runProgram("/usr/bin/sqlite3", {(dir / "Mirandol.db3").string()}, {}, insert)
            .status,
        0);

    station.FirstActivation();
    ASSERT_TRUE(station.loggedIn());
    // The filter runs from the start of the current day to 23:59:59 on that same day.
    EXPECT_EQ(view.lists.filterLabel, "Filter: Produziert vom 12.12.2026 bis 12.12.2026 23:59:59");
    EXPECT_TRUE(view.lists.filterDown);
    ASSERT_EQ(view.lists.sales->SaleCount(), 1u);
    // The card-type cell shows the profile's names for the stored ticket numbers, not the 'alt'
    // strings stored in the row.
    EXPECT_EQ(view.lists.sales->Cell(0, lists::scCardType), "3-Tageskarte / Erwachsener");
    EXPECT_TRUE(view.lists.whitelist);  // refreshed after the login

    // A sale stored by a workflow shows once the station hears of it.
    ASSERT_EQ(testsupport::runProgram("/usr/bin/sqlite3", {(dir / "Mirandol.db3").string()}, {},
                                      "INSERT INTO verkauf (qlid,prod,srnr,stat,depf) VALUES (" +
                                          std::to_string(sim.qlid()) +
                                          ",'2026-12-12 10:00:00',12,1,-1);")
                  .status,
              0);
    // SalesChanged reloads the list. The row added at 10:00 comes first, ahead of the 09:30 sale.
    station.SalesChanged();
    ASSERT_EQ(view.lists.sales->SaleCount(), 2u);
    EXPECT_EQ(view.lists.sales->Keys(0).srnr, 12);

    // Seven seconds past midnight, the day check sets a new filter for the new day, which has no
    // sales yet.
    clock.SetNow(common::DateTime{2026, 12, 13, 0, 0, 7});
    station.DayChange();
    EXPECT_EQ(view.lists.filterLabel, "Filter: Produziert vom 13.12.2026 bis 13.12.2026 23:59:59");
    EXPECT_EQ(view.lists.sales->SaleCount(), 0u);
}

// A store that cannot take the confirmed status ends the pass: the other
// sales stay unconfirmed and are not sent before the next login.
TEST_F(LoginFixture, StoreErrorEndsTheResendPass) {
    installDeviceLibrary();
    configure(sim.pinc());
    Station station(view, env());
    station.FormCreate();
    server::TQuilletSOAP client;
    client.Configure("127.0.0.1", static_cast<uint16_t>(sim.httpPort()), sim.pinc(), sim.qlid(), false);
    std::vector<int64_t> ids;
    for (const char* name : {"Eva", "Max"}) {
        ASSERT_TRUE(client.Produce(1, 1, 5, 2, 1, "", name, "Berg", {2026, 12, 24}, -1, 12, "0", false));
        store::NewSale sale;
        sale.srnr = client.ResultCode();
        sale.chid = 12;
        ids.push_back(station.store().InsertSale(sim.qlid(), sale));
        station.store().SetSaleStatus(ids.back(), store::tsProducedNotCommitted);
    }
    // Another program holds the write lock of the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Mirandol.db3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sim.clearRequests();

    station.FirstActivation();
    EXPECT_TRUE(station.loggedIn());
    int setStatus = 0;
    // Counts the status requests that the resend pass sent to the simulator.
    for (const auto& request : sim.requests()) setStatus += request["op"] == "status";
    // Exactly one status request is sent. The first sale reaches the server, the store write
    // fails, and the pass stops before the second sale.
    EXPECT_EQ(setStatus, 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // After the lock is released, both sales still read as not committed, including the one the
    // server already confirmed.
    for (int64_t id : ids) EXPECT_EQ(station.store().FindSaleById(id)->stat, store::tsProducedNotCommitted);
}

}  // namespace
}  // namespace mirandol
