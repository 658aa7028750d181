// The card machinery against device-sim: a Readomat on a pseudo-terminal and
// an Inkora Max on a USB socket, opened through the station's binding of the
// built libraries. The waiting window is a script that records what it was
// told and acts for the operator.
#include <gtest/gtest.h>

#include <zorlink32.h>

#include <cstdlib>
#include <functional>

#include "binding/library_calls.h"
#include "cards/entitlement.h"
#include "cards/wait_for_card.h"
#include "devicesim/device_sim.h"
#include "settings/station_settings.h"
#include "testsupport/test_paths.h"

namespace mirandol::cards {
namespace {

namespace fs = std::filesystem;

// Plays the operator's part for WaitForCard: it records every message line in order, lets a test
// react to a message through onMessage, and can close itself after a set number of polls.
struct ScriptedWindow : WaitingWindow {
    std::vector<std::string> messages;  // message line, in order
    bool visible = false;
    bool mainWindowEnabled = true;
    int polls = 0;
    // The count is compared after incrementing, so polls takes the values 1, 2, 3 and so on, and
    // the default of -1 never matches.
    int abortAfterPolls = -1;  // "abbrechen" after this many polls
    std::function<void(const std::string&)> onMessage;

    void show(const std::string& text) {
        messages.push_back(text);
        if (onMessage) onMessage(text);
    }
    void SetWaitingMessage(const std::string& text) override { show(text); }
    void SetWaitingPhase(int, int, const std::string& text) override { show(text); }
    void ShowWaiting() override { visible = true; }
    // Closing also re-enables the main window, which is how a test sees that an aborted wait
    // handed the main window back.
    void CloseWaiting() override {
        visible = false;
        mainWindowEnabled = true;
    }
    bool WaitingVisible() override { return visible; }
    void SetMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    void ProcessEvents() override {
        // With abortAfterPolls 20, the window closes during the twentieth poll and WaitForCard's
        // loop ends on its next check.
        if (++polls == abortAfterPolls) CloseWaiting();
    }
    bool saw(const std::string& text) const {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
};

// The built libraries bound as the station binds them, device-sim in the
// port map as COM1 and USB1.
class CardWait : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    std::unique_ptr<devicesim::DeviceSim> sim;
    LibraryBinding binding;
    ScriptedWindow window;
    common::ManualClock clock;
    // A value of -1 means not opened; TearDown closes only what was set.
    int32_t handle = -1, track = -1;
    std::string savedPorts;

    void SetUp() override {
        // The variable is saved because startSimulator overwrites it; TearDown restores it, or
        // unsets it when it was absent, so later tests see the original environment.
        if (const char* old = std::getenv("ZORLINK32_PORTS")) savedPorts = old;
        // Bind takes a folder, so both built libraries are linked into one temporary folder under
        // the names the binding expects.
        for (const char* library : {"libZorlink32.so", "libVendrix.so"})
            fs::create_symlink(testsupport::binPath(std::string("../lib/") + library), dir / library);
        ASSERT_EQ(binding.Bind(dir.path()), LibraryBinding::Outcome::Bound);
        ASSERT_TRUE(binding.ticketLibraryBound());
    }
    void TearDown() override {
        // The track handle is closed before the device handle it was read through.
        if (track >= 0) ZR_CALL(binding, CloseZRHandle, track);
        if (handle >= 0) close(handle);
        if (savedPorts.empty())
            unsetenv("ZORLINK32_PORTS");
        else
            setenv("ZORLINK32_PORTS", savedPorts.c_str(), 1);
    }

    // Set by openReader or openInkoraMax to the close call of the library that gave out the
    // handle, so TearDown and the hopper test close it the matching way.
    std::function<void(int32_t)> close;  // of the device handle

    void startSimulator(const std::string& mode) {
        devicesim::DeviceSimOptions options;
        options.tcp = false;
        options.usb = true;
        options.mode = mode;
        sim = std::make_unique<devicesim::DeviceSim>(options);
        // The port map must be in the environment before any handle is taken, because the device
        // library reads the ports from it.
        setenv("ZORLINK32_PORTS", sim->writePortMap(1, 1).c_str(), 1);
    }

    // A Readomat V2i on COM1 in BLL4 forms.
    void openReader() {
        startSimulator("bll4");
        handle = ZR_CALL(binding, GetCommHandle);
        ZR_CALL(binding, ZR_SetBLL4, handle, 1);
        ZR_CALL(binding, ZR_SetZRNew, handle, 1);
        ASSERT_EQ(ZR_CALL(binding, ZR_OpenPort, handle, 0, 19200), 0);
        close = [this](int32_t h) { ZR_CALL(binding, CloseZRHandle, h); };
        track = ZR_CALL(binding, GetTrackHandle, -1, -1);
        // Clearing the log here means later checks of received frames see only what the wait
        // itself sent, not the traffic from opening the device.
        sim->clearLog();
    }

    // An Inkora Max on USB1 through the ticket library, with these trays.
    void openInkoraMax(const std::string& trays) {
        startSimulator("bll4");
        sim->command("trays " + trays);
        handle = VX_CALL(binding, VX_GetDeviceHandle, 401);
        ASSERT_GE(handle, 0);
        ZR_CALL(binding, ZR_SetBLL4, handle, 1);
        close = [this](int32_t h) { VX_CALL(binding, VX_CloseHandle, h); };
        track = ZR_CALL(binding, GetTrackHandle, -1, -1);
        sim->clearLog();
    }

    // The thread uses the fixture's handle, track, window and clock, so a device must be opened
    // first.
    std::unique_ptr<TRFIDThread> thread(int type, int feed) {
        auto t = std::make_unique<TRFIDThread>(binding, handle, type, track, window, clock);
        t->cardFeed = feed;
        return t;
    }

    // The hoppers the printer was told to feed from, in order (the device
    // library asks an empty hopper twice).
    std::vector<int> trayFeeds() {
        // Keeps USB frames with letter 0x17 whose first data byte is 7 or more; the hopper is that
        // byte minus 6 (byte 9 gives hopper 3), and repeats in a row collapse, so bytes 9, 7, 7, 8
        // give {3, 1, 2}.
        std::vector<int> trays;
        for (const auto& f : sim->received())
            if (f.form == "usb" && f.letter == 0x17 && !f.data.empty() && f.data[0] >= 7 &&
                (trays.empty() || trays.back() != f.data[0] - 6))
                trays.push_back(f.data[0] - 6);
        return trays;
    }
};

TEST_F(CardWait, ReaderReadsThePresentedCard) {
    openReader();
    sim->command("carrier present 6 305419896");
    auto t = thread(gtReadomatV2i, cfInternal);
    ASSERT_TRUE(WaitForCard(*t, window, clock));
    EXPECT_EQ(t->result, 0);
    EXPECT_EQ(t->card, (CarrierIdentity{6, "305419896"}));
    EXPECT_EQ(t->remembered, t->card);
    EXPECT_TRUE(window.saw(kDefaultPrompt));
    // Once the card is found, the reading message is the last line the window was given.
    EXPECT_EQ(window.messages.back(), "Karte wird gelesen");
    // WaitForCard does not re-enable the main window on success.
    EXPECT_FALSE(window.mainWindowEnabled);  // until the operation closes the window
    // The wait's LED signal in the reader's newer form: code 0 at the internal antenna.
    bool waitingLed = false;
    for (const auto& f : sim->receivedCommands())
        waitingLed |= f.letter == 'u' && f.data == std::vector<uint8_t>{0, 0, 1, 1, 0};
    EXPECT_TRUE(waitingLed);
}

TEST_F(CardWait, CardModesRefuseTheWrongCardAndWaitOn) {
    openReader();
    struct Case {
        int mode;
        const char* refusal;
    };
    for (const Case c : {Case{TRFIDThread::kOtherCard, "Bitte die nächste Karte auflegen"},
                         Case{TRFIDThread::kSameCard, "Bitte die korrekte Karte auflegen"}}) {
        SCOPED_TRACE(c.refusal);
        // The window is reset for each case so that saw() only finds this case's messages.
        window = ScriptedWindow();
        sim->command("carrier present 6 1001");
        auto t = thread(gtReadomatV2i, cfExternalAntenna);
        t->cardMode = c.mode;
        // For kOtherCard the remembered card is the presented 1001, so it is refused as not a
        // different card; for kSameCard the remembered card is 2002, so 1001 is refused as not the
        // same card; in both cases 2002 is then accepted.
        t->remembered = {6, c.mode == TRFIDThread::kOtherCard ? "1001" : "2002"};
        // The operator puts down the other card once refused.
        window.onMessage = [&](const std::string& text) {
            if (text == c.refusal) sim->command("carrier present 6 2002");
        };
        ASSERT_TRUE(WaitForCard(*t, window, clock));
        EXPECT_TRUE(window.saw(c.refusal));
        EXPECT_EQ(t->card, (CarrierIdentity{6, "2002"}));
    }
}

TEST_F(CardWait, AbortBeforeAnyCardFailsWithNoCarrier) {
    openReader();
    auto t = thread(gtReadomatV2i, cfInternal);
    // No card is ever presented, so only the window closing ends the wait.
    window.abortAfterPolls = 20;
    EXPECT_FALSE(WaitForCard(*t, window, clock));
    // The thread is terminated by WaitForCard after the window closes and reports that no carrier
    // was seen.
    EXPECT_EQ(t->result, ZR_E_STATUS_NO_CARRIER);
    EXPECT_TRUE(t->Finished());
    EXPECT_TRUE(window.mainWindowEnabled);
}

TEST_F(CardWait, ReadErrorIsShownWhileTheThreadKeepsTrying) {
    openReader();
    sim->command("carrier present 6 77");
    sim->fault("status 97 once on=L");  // the reader answers status 0x97 once
    auto t = thread(gtReadomatV2i, cfInternal);
    ASSERT_TRUE(WaitForCard(*t, window, clock));
    // The one faulty status is only shown as a message; the thread retries and still reads serial
    // 77.
    EXPECT_TRUE(window.saw("Fehler -105 beim Lesen der Karte"));
    EXPECT_EQ(t->card.serial, "77");
}

// Hopper 3 chosen and empty: hopper 1 is tried, then hopper 2.
TEST_F(CardWait, AutomaticHopperChangeTriesTheOtherHoppers) {
    struct Case {
        const char* trays;
        bool read;
    };
    // With "0 5 0" the feed from hopper 2 succeeds and the card is read; with "0 0 0" every hopper
    // fails and the wait returns false.
    for (const Case c : {Case{"0 5 0", true}, Case{"0 0 0", false}}) {
        SCOPED_TRACE(c.trays);
        // Each case starts its own simulator, replacing the previous one and rewriting the port
        // map.
        openInkoraMax(c.trays);
        sim->command("carrier present 25 4242");
        ZR_CALL(binding, ZR_ChooseTray, handle, 3, 0);  // the run's hopper
        window = ScriptedWindow();
        auto t = thread(gtInkoraMax, cfHopper3);
        t->hopperCount = 3;
        t->autoHopperChange = true;
        EXPECT_EQ(WaitForCard(*t, window, clock), c.read);
        // The hoppers are tried in the same order whether or not one succeeds.
        EXPECT_EQ(trayFeeds(), (std::vector<int>{3, 1, 2}));
        EXPECT_TRUE(window.saw("Karte wird von Schacht 1 eingezogen"));
        EXPECT_TRUE(window.saw("Karte wird von Schacht 2 eingezogen"));
        if (c.read)
            EXPECT_EQ(t->card, (CarrierIdentity{25, "4242"}));
        else
            EXPECT_EQ(t->result, ZR_E_NOT_IN_POSITION);
        // The thread is destroyed before its device handle is closed; handle is then set to -1 so
        // that TearDown does not close it again.
        t.reset();
        close(handle);
        handle = -1;
    }
}

TEST_F(CardWait, CardAlreadyInThePrinterIsReadWithoutFeeding) {
    openInkoraMax("5");
    // The card is in the printer before the wait starts, so no feed command may be sent.
    sim->command("card-in");
    sim->command("carrier present 25 99");
    auto t = thread(gtInkoraMax, cfInternal);
    ASSERT_TRUE(WaitForCard(*t, window, clock));
    EXPECT_TRUE(window.saw("Karte bereits im Drucker"));
    EXPECT_TRUE(trayFeeds().empty());
}

TEST_F(CardWait, OwnEntitlementIsFoundByApplicationAndCompany) {
    openReader();
    sim->command("carrier present 6 500");
    sim->command("carrier layer 2 7 99 0011");
    sim->command("carrier layer 4 10 1234 0011");
    // The directory is read into the track first; HasOwnEntitlement looks only at what the track
    // holds.
    ASSERT_EQ(ZR_CALL(binding, ZR_ReadDir, handle, track, 1000), 0);
    int32_t layer = -1;
    // The pair {10, 1234} matches the values given to layer 4, and the lookup reports that layer.
    EXPECT_TRUE(HasOwnEntitlement(binding, track, {10, 1234}, layer));
    EXPECT_EQ(layer, 4);
    layer = -1;
    EXPECT_FALSE(HasOwnEntitlement(binding, track, {10, 1235}, layer));
    EXPECT_FALSE(HasOwnEntitlement(binding, track, {11, 1234}, layer));
    // Failed lookups leave the output layer untouched.
    EXPECT_EQ(layer, -1);  // left as it was
}

}  // namespace
}  // namespace mirandol::cards
