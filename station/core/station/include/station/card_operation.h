// One card operation of a workflow (issue, cancel, new card, reprint,
// pre-production): the device connected, with the connection-failure
// handling; a track handle and the card waits; and the end every workflow
// runs, also after failures (the destructor runs it when the workflow
// returns early).
//
//   CardOperation op(station);
//   if (!op.Connect()) return;                   // "Verbindungsfehler %d", settings dialog
//   if (!op.WaitForCard(feed, TRFIDThread::kAnyCard)) return;   // aborted or failed: no message
//   ... op.card(), op.track(), op.device() ...
//   // leaving the scope: waiting window closed, LED (2, 1, 1, 0),
//   // track handle closed, device disconnected
#pragma once

#include <cstdint>
#include <functional>

#include "cards/card_device.h"
#include "cards/rfid_thread.h"

namespace mirandol {

class Station;

class CardOperation {
  public:
    explicit CardOperation(Station& station);
    ~CardOperation();
    CardOperation(const CardOperation&) = delete;
    CardOperation& operator=(const CardOperation&) = delete;

    // ConnectDevice. When the device is not ready: the status lines are
    // cleared, the status panel shows "Verbindungsfehler %d" on light red
    // and the start timer's handler opens the settings dialog; false.
    bool Connect();
    // What Connect shows when the device is not ready (also for a run of
    // cards that keeps the device open itself).
    static void ReportConnectFailure(Station& station);

    // The card feed a card is issued, renewed or reprinted with: the internal
    // antenna of the Readomat readers; for the other devices the external
    // antenna when "Device External Antenna" is set, else the internal slot
    // (Inkora Lite OPOS) or the manual feed.
    static int IssueFeed(int deviceType, bool externalAntenna);

    // One card wait with a fresh TRFIDThread on this operation's track handle
    // (obtained at the first wait): `configure` sets the thread's further
    // inputs, `started` runs right after the thread started. True when a
    // card was read; the card is then card().
    bool WaitForCard(int feed, int cardMode,
                     const std::function<void(cards::TRFIDThread&)>& configure = {},
                     const std::function<void()>& started = {});

    const cards::CarrierIdentity& card() const { return card_; }
    int32_t lastWaitResult() const { return waitResult_; }
    int32_t track() const { return track_; }
    cards::CardDevice device() const;

    // The end of the operation: the waiting window closed; for card devices
    // the LED (2, 1, 1, 0) and the track handle closed; the device
    // disconnected. Runs once.
    void End();

  private:
    Station& station_;
    int feed_ = 0;
    int32_t track_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    cards::CarrierIdentity card_;
    int32_t waitResult_ = 0;
};

}  // namespace mirandol
