// TRFIDThread: the worker that gets one card in front of the reader or into
// the printer and reads its identity, while the window thread keeps the
// waiting window alive.
//
//   created (inputs set by the workflow) -> Start() -> feeding (Inkora Max)
//   -> read loop -> ends by itself (card read, feed error) or is asked to
//   end (Terminate: abort, or the wait is over) -> WaitFor() -> released
//
// Threads: the thread hands every text for the waiting window, the feed from
// a hopper and the LED signals to the window thread and waits until they
// are done; the window thread runs them in RunHandedOver() while it waits
// (WaitForCard). The manual feed, the directory reads and the identity reads
// run on the worker itself. The device library is so never called by both
// threads at once.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cards/card_device.h"
#include "cards/waiting_window.h"
#include "common/clock.h"

namespace mirandol::cards {

class TRFIDThread;

// What a face printer gets: the thread's device and face texts, and the
// status line of the waiting window.
using FacePrinter = std::function<int32_t(TRFIDThread& thread)>;

class TRFIDThread {
  public:
    // Which cards the read loop takes.
    enum CardMode : int {
        kAnyCard = 0,
        kSameCard = 1,   // only the remembered card
        kOtherCard = 2,  // any card but the remembered one
    };

    // Created suspended with the open device (its handle and type; the card
    // feed is an input below), a track handle of this operation and the
    // clock the pauses are taken from. `window` receives the texts through
    // the window thread.
    TRFIDThread(const LibraryBinding& binding, int32_t deviceHandle, int deviceType,
                int32_t trackHandle, WaitingWindow& window, common::Clock& clock);
    // Asks the thread to end and waits for it.
    ~TRFIDThread();
    TRFIDThread(const TRFIDThread&) = delete;
    TRFIDThread& operator=(const TRFIDThread&) = delete;

    // Inputs, set between construction and Start().
    int cardFeed;                 // card-feed code; cfExternalAntenna unless set
    int hopperCount = 0;          // hoppers of an Inkora Max
    bool autoHopperChange = false;  // try the other hoppers when one delivers no card
    int cardMode = kAnyCard;
    bool printFace = false;       // an Inkora Max prints a face after the read
    std::array<std::string, 4> faceTexts;
    FacePrinter facePrinter;      // the face print (pre-production)
    std::string prompt = kDefaultPrompt;
    // In and out: the card of modes 1 and 2; after a read, the card read.
    CarrierIdentity remembered{-1, "xxx"};

    // Outputs, read after the thread ended.
    int32_t result;  // 0: a card was read (and its face printed); else the last error
    CarrierIdentity card;

    void Start();
    // Asks the thread to end; it does at its next check.
    void Terminate() { terminated_.store(true); }
    // Asked to end, or ended by itself.
    bool Terminated() const { return terminated_.load(); }
    bool Finished() const { return finished_.load(); }
    // Window thread: runs what the thread handed over, and waits until the
    // thread has ended, running hand-overs meanwhile.
    void RunHandedOver();
    void WaitFor();

    // For the face printer (worker side).
    CardDevice device() const { return {&binding_, handle_, type_, cardFeed}; }
    const LibraryBinding& binding() const { return binding_; }
    // A "status" text: the waiting window's message (empty: its default).
    void Status(const std::string& text);

  private:
    void Execute();
    int32_t feedInkoraMax(bool& inPosition);
    int32_t changeHopper(bool& inPosition);
    bool readLoop(bool foundInPosition);
    bool takeCard(int32_t r);
    void Progress(const std::string& text);
    // Runs `work` on the window thread and waits for it.
    void OnWindowThread(std::function<void()> work);

    const LibraryBinding& binding_;
    const int32_t handle_;
    const int type_;
    const int32_t track_;
    WaitingWindow& window_;
    common::Clock& clock_;

    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool statusShown_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> handedOver_;
    uint64_t handed_ = 0, done_ = 0;
};

}  // namespace mirandol::cards
