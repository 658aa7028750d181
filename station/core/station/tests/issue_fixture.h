// A station that sells: its folder with the built libraries, device-sim as
// its reader or coder, server-sim as its guest-card server, logged in with
// the tariff lists filled. The clock is a ManualClock set to the real day,
// since the simulator's seasons are relative to the day it starts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "builtin_masks.h"
#include "devicesim/device_sim.h"
#include "recording_view.h"
#include "serversim/server_sim.h"
#include "settings/norva_crypt.h"
#include "station/station.h"
#include "testsupport/test_paths.h"

namespace mirandol {

class IssueFixture : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    RecordingView view;
    common::ManualClock clock{common::SystemClock().Now()};
    std::unique_ptr<serversim::ServerSim> server;
    std::unique_ptr<devicesim::DeviceSim> sim;
    std::unique_ptr<Station> station;
    std::string savedPorts;

    void SetUp() override {
        if (const char* old = std::getenv("ZORLINK32_PORTS")) savedPorts = old;
        for (const char* library : {"libZorlink32.so", "libVendrix.so"})
            std::filesystem::create_symlink(
                testsupport::binPath(std::string("../lib/") + library), dir / library);
        serversim::ServerSimOptions options;
        options.https = false;
        server = std::make_unique<serversim::ServerSim>(options);
    }
    void TearDown() override {
        if (station) station->FormDestroy();
        station.reset();
        if (savedPorts.empty())
            unsetenv("ZORLINK32_PORTS");
        else
            setenv("ZORLINK32_PORTS", savedPorts.c_str(), 1);
    }

    // device-sim in `mode` on a pseudo-terminal (COM1) and a USB socket (USB1).
    void startDevice(const std::string& mode = "bll4") {
        devicesim::DeviceSimOptions options;
        options.tcp = false;
        options.usb = true;
        options.mode = mode;
        sim = std::make_unique<devicesim::DeviceSim>(options);
        setenv("ZORLINK32_PORTS", sim->writePortMap(1, 1).c_str(), 1);
    }

    void writeIni(int type, const std::string& more = "") {
        std::ofstream(dir / "Mirandol.ini")
            << "[Optionen]\r\nGerType=" << type << "\r\nDevice Port=1\r\nSOAP URL=127.0.0.1\r\n"
            << "SOAP SSL=0\r\nSOAP Port=" << server->httpPort() << "\r\nQLID=" << server->qlid()
            << "\r\nPINC=" << TNorvaCrypt().Encrypt(server->pinc()) << "\r\n"
            << more;
    }

    StationEnvironment env() {
        StationEnvironment e;
        e.folder = dir.path();
        e.builtinMasks = BuiltinCarrierMasks();
        e.clock = &clock;
        return e;
    }

    // Starts the station as the main window does: created, shown, activated.
    void startStation() {
        if (station) station->FormDestroy();
        view = RecordingView();
        station = std::make_unique<Station>(view, env());
        station->FormCreate();
        ASSERT_TRUE(station->FormShow());
        station->FirstActivation();
        ASSERT_TRUE(station->loggedIn()) << (view.errors.empty() ? "" : view.errors.back());
    }

    IssuePage& page() { return station->issuePage(); }

    // A Readomat V2i station with a day card for Eva Berg filled in and the
    // card 6-1001 at the reader.
    void readyToSell() {
        startDevice();
        writeIni(gtReadomatV2i);
        startStation();
        choose("Tageskarte", "Erwachsener");
        type("", "Berg", "Eva");
        presentCard("1001");
    }

    // Picks card type and person type by their texts, as the operator does.
    void choose(const std::string& cardType, const std::string& personType) {
        auto at = [](const std::vector<std::string>& list, const std::string& text) {
            const auto it = std::find(list.begin(), list.end(), text);
            EXPECT_NE(it, list.end()) << text;
            return static_cast<int>(it - list.begin());
        };
        page().SelectCardType(issue::TariffPage::Issue, at(view.cardTypes, cardType));
        page().SelectPersonType(issue::TariffPage::Issue, at(view.personTypes, personType));
    }
    // The person data as typed: title, surname, first name, gender position.
    void type(const std::string& title, const std::string& surname, const std::string& first,
              const std::string& gender = "0") {
        const auto& defs = page().personFields();
        view.fields = {issue::TypeIntoField(defs[0], title), issue::TypeIntoField(defs[1], surname),
                       issue::TypeIntoField(defs[2], first), gender};
    }
    void presentCard(const std::string& serial, int chip = 6) {
        sim->command("carrier present " + std::to_string(chip) + " " + serial);
    }

    std::optional<store::SaleRecord> lastSale() {
        return station->store().FindSaleById(page().lastSaleId());
    }
    // The station's log (Mirandol.log) as it stands.
    std::string logText() { return testsupport::ReadFile(dir / "Mirandol.log"); }
    // How many requests of `op` the server got.
    int requests(const std::string& op) {
        int n = 0;
        for (const auto& r : server->requests()) n += r["op"] == op;
        return n;
    }
    // The layers on the carrier in front of the reader ("layer N apid A coid C ...").
    std::vector<std::string> layers() {
        std::vector<std::string> out;
        for (const std::string& line : sim->command("carrier show"))
            if (line.rfind("layer ", 0) == 0) out.push_back(line);
        return out;
    }
};

}  // namespace mirandol
