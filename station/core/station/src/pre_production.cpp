// The pre-production run: its start, the chain of cards through tNextCard,
// and its end. One card's steps are in pre_production_card.cpp.
#include "station/pre_production.h"

#include "binding/library_calls.h"
#include "issue/texts.h"
#include "station/card_operation.h"
#include "station/station.h"

namespace mirandol {

using issue::Format;
using issue::TariffPage;

PreProduction::PreProduction(Station& station, StationView& view)
    : station_(station), view_(view), journal_(station.store()) {}

void PreProduction::OpenJournal() {
    journalOpen_ = journal_.Open();
}

void PreProduction::btnProdClick() {
    if (!station_.loggedIn() || running_) return;
    produced_ = 0;
    total_ = ParseWholeNumber(view_.QuantityText(), 0);
    if (total_ <= 0) {
        total_ = 0;
        view_.FocusQuantity();
        view_.Beep();
        return;
    }
    if (!takeChoices()) return;
    showInterrupted();

    running_ = true;
    firstCard_ = true;
    storedIds_.clear();
    store::PreProductionRun run;
    run.qlid = station_.settings().Qlid;
    run.total = total_;
    run.tznr = tznr_;
    run.tpnr = tpnr_;
    run.fdat = seasonStart_;
    run.tdat = seasonEnd_;
    runId_ = journalOpen_ ? journal_.StartRun(run) : store::kNoRowId;
    PreProduceNextCard();
}

// Card type, person type, season and card feed as the page shows them, the
// season's dates and the face texts of the run. False when one is missing.
bool PreProduction::takeChoices() {
    const IssuePage& page = station_.issuePage();
    const issue::TariffLists& lists = page.lists();
    const issue::TariffChoice& choice = page.choice(TariffPage::PreProduction);
    const server::TProfile& profile = station_.soap()->Profile();
    auto picked = [](int pos, std::size_t size) { return pos >= 0 && std::size_t(pos) < size; };
    if (!picked(choice.cardType, lists.cardTypes.size()) ||
        !picked(choice.personType, lists.personTypes.size()))
        return false;
    const std::size_t cardRow = lists.cardTypes[std::size_t(choice.cardType)].row;
    const std::size_t personRow = lists.personTypes[std::size_t(choice.personType)].row;
    if (cardRow >= profile.cardTypes.size() || personRow >= profile.personCategories.size())
        return false;
    const int season = view_.SelectedSeason();
    if (!picked(season, page.seasons().size())) return false;
    const auto feeds = CardFeedList(station_.settings().GerType, station_.hopperCount());
    const int feed = view_.SelectedCardFeed();
    if (!picked(feed, feeds.size())) return false;

    tznr_ = profile.cardTypes[cardRow].tznr;
    tpnr_ = profile.personCategories[personRow].tpnr;
    lfdn_ = page.seasons()[std::size_t(season)].lfdn;
    feed_ = feeds[std::size_t(feed)].code;
    seasonStart_ = seasonEnd_ = common::DateTime{};
    for (const server::TTCT& row : profile.prices) {
        if (row.tznr == tznr_ && row.tpnr == tpnr_ && row.lfdn == lfdn_) {
            seasonStart_ = row.fdat;
            seasonEnd_ = row.tdat;
            break;
        }
    }
    runTexts_ = {preproduction::CardTypeName(profile, lists, tznr_),
                 preproduction::PersonTypeName(profile, lists, tpnr_),
                 preproduction::SeasonText(seasonStart_, seasonEnd_), ""};
    return true;
}

// What a run cut off by a crash or a power cut left: its count, and the
// registrations whose outcome never reached the store.
void PreProduction::showInterrupted() {
    if (!journalOpen_) return;
    const int32_t qlid = station_.settings().Qlid;
    const server::TProfile& profile = station_.soap()->Profile();
    const issue::TariffLists& lists = station_.issuePage().lists();
    for (const store::PreProductionRun& run : journal_.InterruptedRuns(qlid)) {
        view_.InfoBox(Format("Die Vorproduktion vom %s wurde unterbrochen: %d von %d Karten "
                             "vorproduziert (%s, %s, %s).",
                             issue::FormatDayTime(run.started).c_str(), run.produced, run.total,
                             preproduction::CardTypeName(profile, lists, run.tznr).c_str(),
                             preproduction::PersonTypeName(profile, lists, run.tpnr).c_str(),
                             preproduction::SeasonText(run.fdat, run.tdat).c_str()) +
                      "\nBereits vorproduzierte Karten werden nicht erneut registriert.");
        journal_.EndRun(run.id);
    }
    for (const store::WhitelistRegistration& r : journal_.PendingRegistrations(qlid)) {
        const std::string text =
            Format("Die Karte %d-%s wurde am %s zur Vorproduktion beim Gästekartenserver "
                   "angemeldet, aber nicht gespeichert (Programmabbruch oder Speicherfehler).",
                   r.chid, r.kcnr.c_str(), issue::FormatDayTime(r.sent).c_str()) +
            "\nSie wird nicht erneut angemeldet. Bitte beim Gästekartenserver prüfen, ob sie "
            "vorproduziert ist.\nAls erledigt markieren?";
        if (view_.QuestionBox(text)) journal_.ClearRegistration(r.id);
    }
}

void PreProduction::tNextCardTimer() {
    view_.StopNextCardTimer();
    PreProduceNextCard();
}

void PreProduction::PreProduceNextCard() {
    if (!running_) return;
    if (produced_ >= total_) {
        view_.CloseWaiting();
        station_.DisconnectDevice();
        endRun();
        return;
    }
    // Within a run the device stays open from card to card.
    if (station_.deviceHandle() == -1 && !station_.ConnectDevice()) {
        CardOperation::ReportConnectFailure(station_);
        // A handle the failed connect left behind is closed (the settings
        // dialog may have been cancelled): the next run connects afresh.
        station_.DisconnectDevice();
        endRun();
        return;
    }
    if (!view_.WaitingVisible()) {
        view_.SetWaitingPhase(0, -1, "Initialisierung");
        view_.SetMainWindowEnabled(false);
        view_.ShowWaiting();
    }
    const LibraryBinding& binding = station_.binding();
    StationSettings& settings = station_.settings();
    if (settings.GerType == gtInkoraMax && station_.hopperCount() > 1) {
        // Every card starts at the chosen hopper; the library ignores
        // values below 1 (manual feed, external antenna).
        settings.DeviceSlot = feed_ - 2;
        ZR_CALL(binding, ZR_ChooseTray, station_.deviceHandle(), settings.DeviceSlot, 0);
    }
    const int32_t track = ZR_CALL(binding, GetTrackHandle, -1, -1);
    const CardEnd end = oneCard(track);
    ZR_CALL(binding, CloseZRHandle, track);
    if (end == CardEnd::Next) return;
    view_.CloseWaiting();
    cards::SetReaderLed(device(), 2, 1, 1, 0);
    station_.DisconnectDevice();
    if (end == CardEnd::RunEnded) endRun();
}

void PreProduction::endRun() {
    view_.StopNextCardTimer();
    if (runId_ >= 0) journal_.EndRun(runId_);
    runId_ = store::kNoRowId;
    running_ = false;
}

cards::CardDevice PreProduction::device() const {
    return {&station_.binding(), station_.deviceHandle(), station_.settings().GerType, feed_};
}

// A pause of the run that keeps the window thread's events flowing.
void PreProduction::pause(int64_t ms) {
    common::Clock& clock = station_.clock();
    const int64_t until = clock.SteadyMs() + ms;
    while (clock.SteadyMs() < until) {
        view_.ProcessEvents();
        clock.Sleep(1);
    }
}

}  // namespace mirandol
