// Connecting the configured reader on device-sim over a pseudo-terminal named
// in a port map, in plain serial and in SIO framing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "builtin_masks.h"
#include "devicesim/device_sim.h"
#include "recording_view.h"
#include "settings/settings_dialog_values.h"
#include "station/station.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;

struct ReaderCase {
    int type;
    const char* mode;
};

class ConnectReader : public ::testing::TestWithParam<ReaderCase> {
  protected:
    testsupport::TempDir dir;
    RecordingView view;
    std::unique_ptr<devicesim::DeviceSim> sim;
    std::string savedPorts;

    void SetUp() override {
        fs::create_symlink(testsupport::binPath("../lib/libZorlink32.so"), dir / "libZorlink32.so");
        devicesim::DeviceSimOptions options;
        options.tcp = false;
        options.mode = GetParam().mode;
        sim = std::make_unique<devicesim::DeviceSim>(options);
        // COM1 is the simulator, COM2 a port that cannot be opened.
        std::ofstream(dir / "ports.conf")
            << "COM1 = " << sim->ptyPath() << "\nCOM2 = " << (dir / "none").string() << "\n";
        if (const char* old = std::getenv("ZORLINK32_PORTS")) savedPorts = old;
        setenv("ZORLINK32_PORTS", (dir / "ports.conf").c_str(), 1);
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=" << GetParam().type << "\r\nDevice Port=1\r\n";
    }
    void TearDown() override {
        if (savedPorts.empty())
            unsetenv("ZORLINK32_PORTS");
        else
            setenv("ZORLINK32_PORTS", savedPorts.c_str(), 1);
    }

    StationEnvironment env() {
        StationEnvironment e;
        e.folder = dir.path();
        e.builtinMasks = BuiltinCarrierMasks();
        return e;
    }

    // How often the reader got each command letter since the last clear.
    int count(char letter) {
        int n = 0;
        for (const auto& f : sim->received())
            if (f.status == "ok" && f.letter == letter) ++n;
        return n;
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

}  // namespace
}  // namespace mirandol
