// One card of a pre-production run: fed and read, looked up in the store,
// registered, read again with its face printed, stored, put out, counted.
#include <filesystem>

#include "binding/library_calls.h"
#include "cards/wait_for_card.h"
#include "common/windows1252.h"
#include "issue/paper_ticket.h"
#include "issue/texts.h"
#include "preproduction/qr_picture.h"
#include "station/pre_production.h"
#include "station/station.h"

namespace mirandol {

namespace {

using cards::TRFIDThread;
using issue::Format;

// The pre-production face of the ticket mask file and its text variables
// (card type, person type, season, reference).
constexpr int32_t kPreProductionMask = 9;
constexpr int32_t kFaceVariables[] = {10030, 10031, 10032, 10033};
// Put the card out of the printer through its front.
constexpr int32_t kEjectFront = 101;
constexpr int32_t kTicketDay = 30, kTicketMonth = 3, kTicketYear = 117;
constexpr int64_t kReaderSignalMs = 300;
constexpr int64_t kLastCardPauseMs = 200;

bool isReadomat(int type) {
    return type == gtReadomatV2i || type == gtReadomatGate;
}

std::string cardText(const cards::CarrierIdentity& card) {
    return std::to_string(card.type) + "-" + card.serial;
}

}  // namespace

PreProduction::CardEnd PreProduction::oneCard(int32_t track) {
    faceTexts_ = runTexts_;
    const int mode = firstCard_ ? TRFIDThread::kAnyCard : TRFIDThread::kOtherCard;
    if (!waitForCard(track, mode, false)) {
        // "abbrechen" closed the window: the run ends without a message.
        const bool aborted = !view_.WaitingVisible();
        if (!aborted) station_.LogDeviceFailure("pre-production card feed", lastWaitResult_);
        reportStop(aborted ? "" : Format("Fehler %d beim Einziehen des Tickets", lastWaitResult_));
        return CardEnd::RunEnded;
    }
    firstCard_ = false;
    view_.SetWaitingMessage("Sende Kartendaten zum Server");

    const int32_t qlid = station_.settings().Qlid;
    const cards::CarrierIdentity card = lastCard_;
    // Only a card stored for what this run produces is finished without a
    // registration: one of another card type, person type or season (a
    // card used again) is registered as any other.
    if (const auto stored = station_.store().FindWhitelistEntryByCarrier(qlid, card.type, card.serial);
        stored && stored->tznr == tznr_ && stored->tpnr == tpnr_ && stored->fdat == seasonStart_ &&
        stored->tdat == seasonEnd_)
        return finishStoredCard(track, *stored);
    if (const auto pending =
            journalOpen_ ? journal_.PendingRegistration(qlid, card.type, card.serial) : std::nullopt)
        return setAside(*pending);

    store::WhitelistRegistration registration;
    registration.qlid = qlid;
    registration.chid = card.type;
    registration.kcnr = card.serial;
    registration.tznr = tznr_;
    registration.tpnr = tpnr_;
    registration.fdat = station_.clock().Now();
    registration.tdat = seasonEnd_;
    const int64_t recorded = journalOpen_ ? journal_.RecordRegistration(registration) : -1;
    server::TQuilletSOAP& soap = *station_.soap();
    const bool answered = soap.WhitelistEntry(card.type, card.serial, tznr_, tpnr_,
                                              registration.fdat, seasonEnd_);
    if (!answered || soap.ResultCode() < 0) {
        // Only a refusal the server sent says for sure that nothing was
        // registered; a request without a readable answer stays recorded.
        if (answered && recorded >= 0) journal_.ClearRegistration(recorded);
        reportStop(Format("Fehler %d (%s) bei der Vorproduktion", soap.ResultCode(),
                          soap.ErrorText().c_str()));
        return CardEnd::RunEnded;
    }
    const server::TWhitelistEntryResponse reply = soap.WhitelistResponse();
    faceTexts_[3] = preproduction::ReferenceText(reply.lfdn);
    const bool secondRead = waitForCard(track, TRFIDThread::kSameCard, true);

    store::NewWhitelistEntry entry;
    entry.chid = lastCard_.type;
    entry.kcnr = lastCard_.serial;
    entry.tznr = tznr_;
    entry.tpnr = tpnr_;
    entry.fdat = seasonStart_;
    entry.tdat = seasonEnd_;
    entry.lfdn = reply.lfdn;
    entry.info = reply.info;
    const int64_t id = station_.store().InsertWhitelistEntry(qlid, entry);
    if (id >= 0) {
        station_.lists().AppendWhitelistEntry(id);
        storedIds_.push_back(id);
        if (recorded >= 0) journal_.ClearRegistration(recorded);
    }
    view_.ShowPreProductionStatus(reply.info, PanelColour::LightGreen);
    putCardOut();
    return countCard(secondRead, reply.info);
}

// A card the store already holds (a run cut off after storing it): it gets
// the face of its stored entry and goes out, without a second registration.
PreProduction::CardEnd PreProduction::finishStoredCard(int32_t track,
                                                       const store::WhitelistRecord& stored) {
    const server::TProfile& profile = station_.soap()->Profile();
    const issue::TariffLists& lists = station_.issuePage().lists();
    faceTexts_ = {preproduction::CardTypeName(profile, lists, stored.tznr),
                  preproduction::PersonTypeName(profile, lists, stored.tpnr),
                  preproduction::SeasonText(stored.fdat, stored.tdat),
                  preproduction::ReferenceText(stored.lfdn)};
    const bool secondRead = waitForCard(track, TRFIDThread::kSameCard, true);
    const std::string status =
        Format("Karte %s ist bereits vorproduziert (%s) - nicht erneut angemeldet",
               cardText(lastCard_).c_str(),
               preproduction::FaceReference(faceTexts_[3]).c_str());
    view_.ShowPreProductionStatus(status, PanelColour::LightGreen);
    putCardOut();
    return countCard(secondRead, status);
}

// A card whose registration was sent by a run that was cut off before the
// reply reached the store: the server may know it, so it is not registered
// again, and goes out without a face for the operator to check.
PreProduction::CardEnd PreProduction::setAside(const store::WhitelistRegistration& pending) {
    const std::string status =
        Format("Karte %s wurde am %s schon angemeldet (Programmabbruch) - nicht erneut "
               "angemeldet, bitte beim Gästekartenserver prüfen",
               cardText(lastCard_).c_str(), issue::FormatDayTime(pending.sent).c_str());
    view_.ShowPreProductionStatus(status, PanelColour::LightRed);
    const int type = station_.settings().GerType;
    if ((type == gtInkoraMax || type == gtInkoraLiteOpos) && feed_ != cfExternalAntenna)
        ejectCard();
    view_.PreProductionCardDone({produced_, total_, lastCard_, "", status, false});
    view_.StopNextCardTimer();
    view_.StartNextCardTimer();
    return CardEnd::Next;
}

bool PreProduction::waitForCard(int32_t track, int cardMode, bool printFace) {
    TRFIDThread thread(station_.binding(), station_.deviceHandle(), station_.settings().GerType,
                       track, view_, station_.clock());
    thread.hopperCount = station_.hopperCount();
    thread.autoHopperChange = station_.settings().AutoSlotChange;
    thread.cardFeed = feed_;
    thread.cardMode = cardMode;
    thread.remembered = lastCard_;
    thread.faceTexts = faceTexts_;
    thread.printFace = printFace;
    if (printFace) thread.facePrinter = [this](TRFIDThread& t) { return PrintPreProductionFace(t); };
    const bool read = cards::WaitForCard(thread, view_, station_.clock());
    lastWaitResult_ = thread.result;
    if (read) lastCard_ = thread.card;
    return read;
}

void PreProduction::ejectCard() {
    const LibraryBinding& binding = station_.binding();
    const int32_t h = station_.deviceHandle();
    const int32_t r = ZR_CALL(binding, ZR_ExitTicketEx, h, kEjectFront);
    station_.SetLastResult(r);
    if (r < 0) ZR_CALL(binding, ZR_ExitTicketEx, h, kEjectFront);  // the first error stays
}

void PreProduction::putCardOut() {
    const int type = station_.settings().GerType;
    if ((type == gtInkoraMax || type == gtInkoraLiteOpos) && feed_ != cfExternalAntenna) {
        view_.SetWaitingMessage("Karte OK vorproduziert - sie wird nun ausgeworfen");
        ejectCard();
    } else if (isReadomat(type)) {
        view_.SetWaitingMessage("Karte korrekt produziert");
        ZR_CALL(station_.binding(), ZR_SetTone, station_.deviceHandle(), 1, 3, 3, 0);
        cards::SetReaderLed(device(), 15, 3, 3, 0);
        pause(kReaderSignalMs);
    } else {
        view_.SetWaitingMessage("Karte korrekt produziert");
    }
}

PreProduction::CardEnd PreProduction::countCard(bool secondRead, const std::string& status) {
    ++produced_;
    if (runId_ >= 0) journal_.CountCard(runId_, produced_);
    const std::string reference = preproduction::FaceReference(faceTexts_[3]);
    view_.PreProductionCardDone({produced_, total_, lastCard_, reference, status, true});
    if (produced_ < total_) {
        view_.StopNextCardTimer();
        view_.StartNextCardTimer();
    } else {
        pause(kLastCardPauseMs);
        return CardEnd::RunEnded;
    }
    // A failed second read closes the device; the next card opens it again.
    return secondRead ? CardEnd::Next : CardEnd::NextReconnect;
}

void PreProduction::reportStop(const std::string& status) {
    if (!status.empty()) view_.ShowPreProductionStatus(status, PanelColour::LightRed);
    view_.PreProductionCardDone({produced_, total_, lastCard_, "", status, false});
}

// Runs on the card thread; only its status text goes to the window thread.
int32_t PreProduction::PrintPreProductionFace(TRFIDThread& thread) {
    const LibraryBinding& b = thread.binding();
    const int32_t h = thread.device().handle;
    const std::filesystem::path folder = station_.folder();
    const int32_t f =
        VX_CALL(b, VX_GetImageHandle, (folder / issue::kTicketMaskFile).string().c_str());
    if (f < 0) return f;
    if (VX_CALL(b, VX_SelectOptMask, f, kPreProductionMask) >= 0 && VX_CALL(b, VX_RemoveVars, f) >= 0) {
        const std::string reference = preproduction::FaceReference(thread.faceTexts[3]);
        for (std::size_t i = 0; i < 3; ++i)
            VX_CALL(b, VX_SetTicketCData, f, kFaceVariables[i],
                    common::Utf8ToWindows1252Lossy(thread.faceTexts[i]).c_str());
        VX_CALL(b, VX_SetTicketCData, f, kFaceVariables[3], reference.c_str());
        const std::filesystem::path picture = folder / preproduction::kQrPictureFile;
        if (preproduction::SaveQrBitmap(picture, reference))
            VX_CALL(b, VX_LoadAcquired, f, picture.string().c_str(), 0);
        // "SOAP Debug" keeps the picture for a look at what was printed.
        if (!station_.settings().SoapDebug) {
            std::error_code ignored;
            std::filesystem::remove(picture, ignored);
        }
    }
    VX_CALL(b, VX_SetCoding, f, 0);
    VX_CALL(b, VX_SetPrinting, f, 1);
    VX_CALL(b, VX_SetStrobeTime, h, station_.settings().PrintIntensity);
    VX_CALL(b, VX_SetEraseStrobeTime, h, station_.settings().EraseIntensity);
    thread.Status("Karte wird bedruckt");
    const int32_t r = VX_CALL(b, VX_ProduceTicket, f, h, kTicketDay, kTicketMonth, kTicketYear);
    VX_CALL(b, VX_CloseHandle, f);
    return r;
}

}  // namespace mirandol
