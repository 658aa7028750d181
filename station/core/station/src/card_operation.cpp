/*
 * Holds one device session for a card action. Connect opens the device through the station.
 * WaitForCard runs an RFID thread on a track handle that is fetched on first use and then reused,
 * and keeps the card it read. End resets the reader, closes the track and disconnects. End runs at
 * most once because of ended_, and the destructor calls it, so every early return in a caller
 * still ends the session.
 */
#include "station/card_operation.h"

#include "binding/library_calls.h"
#include "cards/wait_for_card.h"
#include "issue/texts.h"
#include "station/station.h"

namespace mirandol {

CardOperation::CardOperation(Station& station) : station_(station) {}

CardOperation::~CardOperation() {
    End();
}

// On failure the station's last result is shown as the connection error, so the caller only has to
// return.
bool CardOperation::Connect() {
    connected_ = station_.ConnectDevice();
    if (connected_) return true;
    ReportConnectFailure(station_);
    return false;
}

void CardOperation::ReportConnectFailure(Station& station) {
    StationView& view = station.view();
    view.SetIssueStatusLines("", "");
    view.ShowIssueStatus(issue::Format("Verbindungsfehler %d", station.lastResult()),
                         PanelColour::LightRed);
    station.StartTimerTimer();
}

// Readomat devices always use the internal feed, whatever the antenna setting; after that the
// external antenna wins. For example, gtInkoraLiteOpos with an external antenna gives
// cfExternalAntenna, because the antenna test comes before the device check.
int CardOperation::IssueFeed(int deviceType, bool externalAntenna) {
    if (deviceType == gtReadomatV2i || deviceType == gtReadomatGate) return cfInternal;
    if (externalAntenna) return cfExternalAntenna;
    return deviceType == gtInkoraLiteOpos ? cfInternal : cfManual;
}

cards::CardDevice CardOperation::device() const {
    return {&station_.binding(), station_.deviceHandle(), station_.settings().GerType, feed_};
}

bool CardOperation::WaitForCard(int feed, int cardMode,
                                const std::function<void(cards::TRFIDThread&)>& configure,
                                const std::function<void()>& started) {
    feed_ = feed;
    const LibraryBinding& binding = station_.binding();
    // The handle is kept in track_, so a second wait in the same operation (the cancellation's
    // second read) uses the same track.
    if (track_ < 0) track_ = ZR_CALL(binding, GetTrackHandle, -1, -1);
    cards::TRFIDThread thread(binding, station_.deviceHandle(), station_.settings().GerType, track_,
                              station_.view(), station_.clock());
    thread.cardFeed = feed;
    thread.cardMode = cardMode;
    thread.hopperCount = station_.hopperCount();
    if (configure) configure(thread);
    const bool read = cards::WaitForCard(thread, station_.view(), station_.clock(), started);
    // waitResult_ is set even when no card was read; card_ then keeps the card from any earlier
    // wait.
    waitResult_ = thread.result;
    if (read) card_ = thread.card;
    return read;
}

void CardOperation::End() {
    if (ended_) return;
    ended_ = true;
    // connected_ is false when Connect was never called or failed, so only the disconnect is
    // needed.
    if (!connected_) {
        // Nothing was opened for the card; a handle the failed connect left
        // behind is closed (the settings dialog may have been cancelled).
        station_.DisconnectDevice();
        return;
    }
    station_.view().CloseWaiting();
    // A Windows-printer station has no reader, so neither the LED nor a track handle is touched
    // there.
    if (station_.settings().GerType != gtWindowsPrinter) {
        cards::SetReaderLed(device(), 2, 1, 1, 0);
        if (track_ >= 0) ZR_CALL(station_.binding(), CloseZRHandle, track_);
    }
    station_.DisconnectDevice();
}

}  // namespace mirandol
