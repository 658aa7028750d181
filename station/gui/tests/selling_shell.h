// The running station, offscreen, against server-sim and a Readomat V2i on
// device-sim (BLL4 framing on a pseudo-terminal): what the window tests of
// selling and of the card maintenance start from. The station is shown and
// logs in by itself; a test waits for WaitUntilReady().
#pragma once

#include <QComboBox>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "common/registry.h"
#include "devicesim/device_sim.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station_environment.h"
#include "station_shell.h"
#include "testsupport/test_paths.h"

namespace mirandol::testing {

struct SellingShell {
    testsupport::TempDir dir;
    serversim::ServerSim server{serverOptions()};
    devicesim::DeviceSim device{deviceOptions()};
    std::unique_ptr<StationShell> shell;

    SellingShell() {
        setenv("ZORLINK32_PORTS", device.writePortMap(1, 1).c_str(), 1);
        std::filesystem::create_symlink(testsupport::binPath("../lib/libZorlink32.so"),
                                        dir / "libZorlink32.so");
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=4\r\nDevice Port=1\r\nSOAP URL=127.0.0.1\r\nSOAP SSL=0\r\n"
            << "SOAP Port=" << server.httpPort() << "\r\nQLID=" << server.qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server.pinc()) << "\r\n";
        const common::Registry registry(dir / "user.ini", dir / "machine.ini");
        shell = std::make_unique<StationShell>(
            MachineStationEnvironment(dir.path(), registry, kUnknownName));
        shell->mainWin().show();
    }
    ~SellingShell() {
        shell->mainWin().closeWithoutQuestion();
        shell.reset();  // before the simulators it talks to
    }

    // Logged in with the tariff pickers filled, and the person-field focus
    // that the page posts in a few steps of the event loop settled, so that
    // a test moving the focus itself keeps it. False after 20 s.
    bool WaitUntilReady() {
        const bool ready = QTest::qWaitFor(
            [this] {
                return shell->station().loggedIn() && child<QComboBox>("cbLiKa")->count() > 0;
            },
            20000);
        for (int turn = 0; turn < 8; ++turn) QCoreApplication::processEvents();
        return ready;
    }

    // The main window's control of that name; the test ends without one.
    template <typename T>
    T* child(const char* name) {
        T* w = shell->mainWin().findChild<T*>(name);
        if (!w) qFatal("no %s", name);
        return w;
    }

  private:
    static serversim::ServerSimOptions serverOptions() {
        serversim::ServerSimOptions o;
        o.https = false;
        return o;
    }
    static devicesim::DeviceSimOptions deviceOptions() {
        devicesim::DeviceSimOptions o;
        o.tcp = false;
        o.mode = "bll4";
        return o;
    }
};

}  // namespace mirandol::testing
