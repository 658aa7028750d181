// The pre-production page's run: "Vorproduzieren" (btnProdClick) starts it,
// PreProduceNextCard does one card and arms tNextCard for the next, so the
// window thread's events flow between cards. Each card is fed and read,
// registered at the server as a whitelist entry, read again while an Inkora
// Max prints its face (PrintPreProductionFace, on the card thread), stored
// in `whitelist`, shown in the list and put out.
//
// A run survives being cut off (a jam, a crash, a power cut): every card is
// looked up in the store before it is registered, and one found there is
// finished with its stored reference instead of being registered again; a
// registration is journalled before it is sent, so a card whose registration
// may have reached the server without reaching the store is set aside, not
// registered twice. The next run first shows what an interrupted run left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/card_device.h"
#include "cards/rfid_thread.h"
#include "common/date_time.h"
#include "preproduction/face_texts.h"
#include "store/pre_production_journal.h"

namespace mirandol {

class Station;
class StationView;

class PreProduction {
  public:
    PreProduction(Station& station, StationView& view);

    // Start-up: the journal once the store is open.
    void OpenJournal();

    void btnProdClick();
    void PreProduceNextCard();
    // tNextCard's tick: the timer stops and the next card follows.
    void tNextCardTimer();

    // Face print on the card thread, right after the second read.
    int32_t PrintPreProductionFace(cards::TRFIDThread& thread);

    bool running() const { return running_; }
    int produced() const { return produced_; }
    int total() const { return total_; }
    const preproduction::FaceTexts& faceTexts() const { return faceTexts_; }
    const common::DateTime& seasonStart() const { return seasonStart_; }
    const common::DateTime& seasonEnd() const { return seasonEnd_; }
    const cards::CarrierIdentity& lastCard() const { return lastCard_; }
    // The rows this run stored, in order (for the service CLI's output).
    const std::vector<std::int64_t>& storedIds() const { return storedIds_; }
    store::PreProductionJournal& journal() { return journal_; }

  private:
    // How one card ended: the next follows on the open device, the next
    // follows on a device opened again, or the run is over.
    enum class CardEnd { Next, NextReconnect, RunEnded };

    bool takeChoices();
    void showInterrupted();
    CardEnd oneCard(int32_t track);
    CardEnd finishStoredCard(int32_t track, const store::WhitelistRecord& stored);
    CardEnd setAside(const store::WhitelistRegistration& pending);
    CardEnd countCard(bool secondRead, const std::string& status);
    bool waitForCard(int32_t track, int cardMode, bool printFace);
    void putCardOut();
    void ejectCard();
    // The run stops at this card: pStatusWL (unless `status` is empty) and
    // the progress report.
    void reportStop(const std::string& status);
    void endRun();
    void pause(int64_t ms);
    cards::CardDevice device() const;

    Station& station_;
    StationView& view_;
    store::PreProductionJournal journal_;
    bool journalOpen_ = false;

    bool running_ = false;
    std::int64_t runId_ = store::kNoRowId;
    int produced_ = 0, total_ = 0;
    int32_t tznr_ = 0, tpnr_ = 0, lfdn_ = 0;
    int feed_ = 0;
    bool firstCard_ = true;
    common::DateTime seasonStart_{}, seasonEnd_{};
    preproduction::FaceTexts runTexts_;   // the run's card type, person type, season
    preproduction::FaceTexts faceTexts_;  // the current card's, reference included
    cards::CarrierIdentity lastCard_{-1, "xxx"};
    int32_t lastWaitResult_ = 0;
    std::vector<std::int64_t> storedIds_;
};

}  // namespace mirandol
