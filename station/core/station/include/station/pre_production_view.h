// The pre-production page of the main window as the run drives it: its
// inputs ("Stückzahl", the season and the card feed chosen), its result line
// pStatusWL and the timer tNextCard that chains the cards. Everything runs on
// the window thread.
#pragma once

#include <cstdint>
#include <string>

#include "cards/card_device.h"
#include "station/issue_page_view.h"

namespace mirandol {

// One card of a run as it ended, for a view that reports progress.
struct PreProducedCard {
    int produced = 0;  // cards finished so far, this one included when counted
    int total = 0;
    cards::CarrierIdentity card;
    std::string reference;  // "W..." on the face; empty when the card got none
    std::string status;     // what pStatusWL shows for it
    bool counted = false;   // false: the run stopped at this card, or set it aside
};

class PreProductionView {
  public:
    virtual ~PreProductionView() = default;

    // pStatusWL: the run's result line in a colour.
    virtual void ShowPreProductionStatus(const std::string& text, PanelColour colour) = 0;
    // "Stückzahl" as typed; input focus on it with its text selected.
    virtual std::string QuantityText() = 0;
    virtual void FocusQuantity() = 0;
    // The positions selected in cbSaisonWL and cbGetCard; -1 for none.
    virtual int SelectedSeason() = 0;
    virtual int SelectedCardFeed() = 0;
    // tNextCard: one tick 10 ms after each start.
    virtual void StartNextCardTimer() = 0;
    virtual void StopNextCardTimer() = 0;
    // A card of the run is done (finished, set aside, or where the run stopped).
    virtual void PreProductionCardDone(const PreProducedCard& /*card*/) {}
};

}  // namespace mirandol
