// Connecting the configured reader on device-sim over a pseudo-terminal named
// in a port map, in plain serial and in SIO framing.
#include <gtest/gtest.h>
#include <zorlink32.h>

#include <cstdlib>
#include <fstream>

#include "builtin_masks.h"
#include "devicesim/device_sim.h"
#include "recording_view.h"
#include "serversim/server_sim.h"
#include "settings/settings_dialog_values.h"
#include "station/station.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;

// A station folder with the built libraries, and device-sim named in the
// device library's port map.
class SimulatedDevice : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    RecordingView view;
    common::ManualClock clock;
    std::unique_ptr<devicesim::DeviceSim> sim;
    std::string savedPorts;

    void SetUp() override {
        if (const char* old = std::getenv("ZORLINK32_PORTS")) savedPorts = old;
    }
    void TearDown() override {
        if (savedPorts.empty())
            unsetenv("ZORLINK32_PORTS");
        else
            setenv("ZORLINK32_PORTS", savedPorts.c_str(), 1);
    }

    void installLibraries(std::initializer_list<const char*> libraries) {
        for (const char* library : libraries)
            fs::create_symlink(testsupport::binPath(std::string("../lib/") + library),
                               dir / library);
    }

    void writeIni(int type, const std::string& more = "") {
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=" << type << "\r\nDevice Port=1\r\n" << more;
    }

    StationEnvironment env() {
        StationEnvironment e;
        e.folder = dir.path();
        e.builtinMasks = BuiltinCarrierMasks();
        e.clock = &clock;
        return e;
    }

    // How often the device got each command letter since the last clear.
    int count(char letter) {
        int n = 0;
        for (const auto& f : sim->received())
            if (f.status == "ok" && f.letter == letter) ++n;
        return n;
    }
};

struct ReaderCase {
    int type;
    const char* mode;
};

class ConnectReader : public SimulatedDevice, public ::testing::WithParamInterface<ReaderCase> {
  protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        installLibraries({"libZorlink32.so"});
        devicesim::DeviceSimOptions options;
        options.tcp = false;
        options.mode = GetParam().mode;
        sim = std::make_unique<devicesim::DeviceSim>(options);
        // COM1 is the simulator, COM2 a port that cannot be opened.
        std::ofstream(dir / "ports.conf")
            << "COM1 = " << sim->ptyPath() << "\nCOM2 = " << (dir / "none").string() << "\n";
        setenv("ZORLINK32_PORTS", (dir / "ports.conf").c_str(), 1);
        writeIni(GetParam().type);
    }

    void answerDialog(Station& station, int type, int port) {
        SettingsDialogValues values = DialogValuesFrom(station.settings(), TNorvaCrypt());
        values.deviceType = type;
        values.port = std::to_string(port);
        view.dialogAnswers.push_back(values);
    }
};

TEST_P(ConnectReader, FirstConnectInitialisesOnceAndReadsHardwareId) {
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.deviceType, DeviceTypeName(GetParam().type));

    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_FALSE(view.startTimer);
    EXPECT_EQ(station.deviceHandle(), -1);  // closed again after the check
    EXPECT_TRUE(station.deviceInitialised());
    EXPECT_EQ(station.deviceVersion(), sim->show()["version"]);
    EXPECT_EQ(view.deviceVersion, station.deviceVersion());
    // The device number 4711 (0x00001267) read as hex text, written in decimal.
    EXPECT_EQ(station.settings().HardwareIdVerkauf, "4711");
    EXPECT_EQ(count('D'), 1);
    EXPECT_EQ(count('b'), 2);  // both security keys
    EXPECT_EQ(count('u'), 2);  // LEDs 2 and 102 in the newer form
    EXPECT_EQ(count('C'), 2);  // chips set up before and after

    // The next connect of the same type skips the one-time steps.
    sim->clearLog();
    ASSERT_TRUE(station.ConnectDevice());
    station.DisconnectDevice();
    EXPECT_EQ(count('D'), 0);
    EXPECT_EQ(count('b'), 0);
    EXPECT_EQ(count('u'), 2);
    EXPECT_EQ(count('C'), 2);
}

TEST_P(ConnectReader, OnlyAnotherDeviceTypeRepeatsTheOneTimeSteps) {
    Station station(view, env());
    station.FormCreate();
    ASSERT_TRUE(station.deviceInitialised());

    // Another port (the same one, typed again) keeps the device initialised.
    sim->clearLog();
    answerDialog(station, GetParam().type, 1);
    station.ApplySettings();
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_EQ(count('b'), 0);

    // An unknown type and back: the keys and the Hardware ID again.
    answerDialog(station, 7, 1);
    station.ApplySettings();
    EXPECT_FALSE(station.deviceInitialised());
    sim->clearLog();
    answerDialog(station, GetParam().type, 1);
    station.ApplySettings();
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_EQ(count('b'), 2);
    EXPECT_EQ(count('D'), 1);
    EXPECT_FALSE(view.startTimer);  // held stopped by the dialog
}

// The settings dialog changes the device type while the handle of a failed
// connect is still open: it is closed through the library that opened it.
TEST_P(ConnectReader, AHandleIsClosedAsTheTypeItWasOpenedFor) {
    installLibraries({"libVendrix.so"});  // both libraries could close it
    Station station(view, env());
    station.FormCreate();
    station.settings().DevicePort = 5;  // nothing there
    ASSERT_FALSE(station.ConnectDevice());
    const int32_t handle = station.deviceHandle();
    ASSERT_GE(handle, 0);
    station.settings().GerType = gtInkoraMax;
    station.DisconnectDevice();

    station.settings().GerType = GetParam().type;
    station.settings().DevicePort = 1;
    ASSERT_TRUE(station.ConnectDevice());
    EXPECT_EQ(station.deviceHandle(), handle);  // the reader's handle was free again
    station.DisconnectDevice();
}

TEST_P(ConnectReader, FailedConnectReportsAndStartsTheTimer) {
    std::ofstream(dir / "Mirandol.ini")
        << "[Optionen]\r\nGerType=" << GetParam().type << "\r\nDevice Port=2\r\n";
    Station station(view, env());
    station.FormCreate();
    EXPECT_LT(station.lastResult(), 0);
    EXPECT_EQ(view.statusPanel, "Status: Fehler " + std::to_string(station.lastResult()));
    EXPECT_EQ(view.deviceVersion, "");
    EXPECT_TRUE(view.startTimer);
    EXPECT_FALSE(station.deviceInitialised());
    EXPECT_EQ(station.deviceHandle(), -1);
}

INSTANTIATE_TEST_SUITE_P(Readers, ConnectReader,
                         ::testing::Values(ReaderCase{gtReadomatV2i, "bll4"},
                                           ReaderCase{gtReadomatGate, "sio"}),
                         [](const auto& info) {
                             return info.param.type == gtReadomatV2i ? "V2i" : "Gate";
                         });

// The coders and the office printer are opened through the ticket library.
class ConnectCoder : public SimulatedDevice {
  protected:
    void SetUp() override {
        SimulatedDevice::SetUp();
        installLibraries({"libZorlink32.so", "libVendrix.so"});
    }

    // device-sim with a pseudo-terminal (COM1) and a USB socket (USB1).
    void startSimulator() {
        devicesim::DeviceSimOptions options;
        options.tcp = false;
        options.usb = true;
        sim = std::make_unique<devicesim::DeviceSim>(options);
        setenv("ZORLINK32_PORTS", sim->writePortMap(1, 1).c_str(), 1);
    }
};

TEST_F(ConnectCoder, InkoraLiteOposConnectsThroughTheTicketLibrary) {
    startSimulator();
    writeIni(gtInkoraLiteOpos);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.deviceType, DeviceTypeName(gtInkoraLiteOpos));
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_FALSE(view.startTimer);
    EXPECT_TRUE(station.deviceInitialised());
    EXPECT_EQ(station.deviceHandle(), -1);
    EXPECT_EQ(station.deviceVersion(), sim->show()["version"]);
    EXPECT_EQ(station.settings().HardwareIdVerkauf, "4711");
    EXPECT_EQ(count('c'), 1);  // operating temperature asked once
    EXPECT_EQ(count('b'), 2);  // both security keys
    EXPECT_EQ(count('u'), 0);  // no reader LEDs on a coder
    EXPECT_EQ(count('C'), 2);
    // Preheating switched on at the end, in binary frames.
    const auto commands = sim->receivedCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().letter, 'a');
    EXPECT_EQ(commands.back().data, std::vector<uint8_t>{1});
    EXPECT_EQ(commands.back().form, "binary");
}

// Opening a device of the ticket library hands the device library a
// callback into the ticket library; a reader connected after both were
// released must not reach it.
TEST_F(ConnectCoder, ReaderConnectsAfterATicketLibraryDeviceWasReleased) {
    startSimulator();
    const std::string printer = (dir / "tickets.pdf").string();
    writeIni(gtWindowsPrinter, "Standarddrucker=" + printer + "\r\n");
    {
        Station station(view, env());
        station.FormCreate();
        ASSERT_EQ(view.statusPanel, "Name: " + printer);
        station.FormDestroy();
    }
    fs::remove(dir / "libVendrix.so");
    sim->set("mode", "bll4");
    writeIni(gtReadomatV2i);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
}

TEST_F(ConnectCoder, InkoraLiteOposWithoutDeviceNumberIsNotReady) {
    startSimulator();
    sim->set("device-number", "0xFFFF0001");
    writeIni(gtInkoraLiteOpos);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(station.lastResult(), ZR_E_OPEN);
    EXPECT_EQ(view.statusPanel, "Status: Fehler -5");
    EXPECT_TRUE(view.startTimer);
    EXPECT_FALSE(station.deviceInitialised());
}

TEST_F(ConnectCoder, InkoraMaxReadsItsFirmwareAsHardwareIdAndCountsHoppers) {
    startSimulator();
    sim->command("trays 50 50 50");
    writeIni(gtInkoraMax);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_TRUE(station.deviceInitialised());
    EXPECT_EQ(station.hopperCount(), 3);
    EXPECT_EQ(station.deviceHandle(), -1);
    EXPECT_FALSE(station.deviceVersion().empty());
    // The four firmware words "0580 2019 0102 4711" read as one hexadecimal
    // number, in decimal.
    EXPECT_EQ(station.settings().HardwareIdVerkauf, "396352058971801361");
}

// The pre-production card-feed list of an Inkora Max after the login.
struct CardFeedCase {
    const char* trays;
    int getCard;
    std::size_t entries;
    int selected;
    bool autoSlotEnabled;
};

TEST_F(ConnectCoder, InkoraMaxCardFeedListFollowsItsHoppers) {
    serversim::ServerSimOptions options;
    options.https = false;
    serversim::ServerSim server(options);
    startSimulator();
    for (const CardFeedCase c : {CardFeedCase{"50", -1, 3, 2, false},
                                 CardFeedCase{"50", 4, 3, 2, false},  // not in the list
                                 CardFeedCase{"50 50 50", -1, 5, 2, true},
                                 CardFeedCase{"50 50 50", 4, 5, 4, true}}) {
        SCOPED_TRACE(std::string(c.trays) + " / Get Card " + std::to_string(c.getCard));
        sim->command(std::string("trays ") + c.trays);
        writeIni(gtInkoraMax, "SOAP URL=127.0.0.1\r\nSOAP SSL=0\r\nSOAP Port=" +
                                  std::to_string(server.httpPort()) +
                                  "\r\nQLID=" + std::to_string(server.qlid()) +
                                  "\r\nPINC=" + TNorvaCrypt().Encrypt(server.pinc()) +
                                  "\r\nGet Card=" + std::to_string(c.getCard) +
                                  "\r\nAuto Slot Change=1\r\n");
        view = RecordingView();
        Station station(view, env());
        station.FormCreate();
        station.FirstActivation();
        ASSERT_TRUE(station.loggedIn());
        ASSERT_EQ(view.cardFeeds.size(), c.entries);
        EXPECT_EQ(view.cardFeeds[2].text, "Schacht 1");
        EXPECT_EQ(view.cardFeedSelected, c.selected);
        EXPECT_TRUE(view.autoSlotChecked);
        EXPECT_EQ(view.autoSlotEnabled, c.autoSlotEnabled);
        station.FormDestroy();
    }
}

TEST_F(ConnectCoder, InkoraMaxBusyAtFirstIsAskedAgain) {
    startSimulator();
    // The firmware query (USB code FD) first answers "busy" (error 10).
    sim->fault("usberror 0A once on=\xFD");
    writeIni(gtInkoraMax);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.statusPanel, "Status: Verbunden");
    EXPECT_EQ(station.settings().HardwareIdVerkauf, "396352058971801361");
    int queries = 0;
    for (const auto& f : sim->received())
        if (f.form == "usb" && f.letter == 0xFD) ++queries;
    EXPECT_EQ(queries, 2);
    // The pause before asking again went by on the station's clock.
    EXPECT_GE(clock.Slept(), 800);
}

TEST_F(ConnectCoder, InkoraMaxWithoutDeviceClosesItsHandle) {
    writeIni(gtInkoraMax);  // no port map: USB1 does not exist
    Station station(view, env());
    station.FormCreate();
    EXPECT_LT(station.lastResult(), 0);
    EXPECT_EQ(view.statusPanel, "Status: Fehler " + std::to_string(station.lastResult()));
    EXPECT_TRUE(view.startTimer);
    EXPECT_EQ(station.deviceHandle(), -1);
}

TEST_F(ConnectCoder, WindowsPrinterWritingPdfIsReady) {
    const std::string printer = (dir / "tickets.pdf").string();
    writeIni(gtWindowsPrinter, "Standarddrucker=" + printer + "\r\n");
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.deviceType, DeviceTypeName(gtWindowsPrinter));
    EXPECT_EQ(view.statusPanel, "Name: " + printer);
    EXPECT_FALSE(view.startTimer);
    EXPECT_EQ(station.deviceHandle(), -1);
}

TEST_F(ConnectCoder, WindowsPrinterThatDoesNotExistIsNotReady) {
    writeIni(gtWindowsPrinter, "Standarddrucker=Kein solcher Drucker\r\n");
    Station station(view, env());
    station.FormCreate();
    EXPECT_LT(station.lastResult(), 0);
    EXPECT_EQ(view.statusPanel, "Status: Fehler " + std::to_string(station.lastResult()));
    EXPECT_TRUE(view.startTimer);
}

TEST_F(ConnectCoder, CoderWithoutTicketLibraryIsNotReady) {
    fs::remove(dir / "libVendrix.so");
    startSimulator();
    writeIni(gtInkoraLiteOpos);
    Station station(view, env());
    station.FormCreate();
    EXPECT_EQ(view.statusPanel, "Status: Fehler -1");
    EXPECT_TRUE(view.startTimer);
    EXPECT_TRUE(sim->receivedCommands().empty());
}

}  // namespace
}  // namespace mirandol
