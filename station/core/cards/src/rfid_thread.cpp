// The card thread's work, step by step: reading device, feeding (Inkora Max,
// with the automatic hopper change), then the read loop until a card that
// fits the card mode is read or the thread is asked to end.
#include "cards/rfid_thread.h"

#include <cstdio>

#include "binding/library_calls.h"
#include "settings/station_settings.h"

namespace mirandol::cards {

namespace {

constexpr int32_t kReadLimitMs = 1000;  // one directory read
constexpr int64_t kPassPauseMs = 10;    // between passes of the read loop
// Reading device codes: the external antenna, the device's own reader.
constexpr int16_t kExternalAntenna = 40;
constexpr int16_t kInternalReader = 20;

bool isHopper(int feed) {
    return feed == cfHopper1 || feed == cfHopper2 || feed == cfHopper3;
}

std::string format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string serialText(const LibraryBinding& b, int32_t track) {
    char buffer[256] = {};
    ZR_CALL(b, ZR_GetSerialNumberString, track, buffer);
    return std::string(buffer);
}

}  // namespace

TRFIDThread::TRFIDThread(const LibraryBinding& binding, int32_t deviceHandle, int deviceType,
                         int32_t trackHandle, WaitingWindow& window, common::Clock& clock)
    : cardFeed(cfExternalAntenna),
      result(ZR_E_STATUS_NO_CARRIER),
      binding_(binding),
      handle_(deviceHandle),
      type_(deviceType),
      track_(trackHandle),
      window_(window),
      clock_(clock) {}

TRFIDThread::~TRFIDThread() {
    Terminate();
    WaitFor();
}

void TRFIDThread::Start() {
    thread_ = std::thread([this] {
        try {
            Execute();
        } catch (...) {
            // Nothing of the device library throws; a failed hand-over
            // (out of memory) leaves the result as it is.
        }
        {
            std::lock_guard lock(mutex_);
            terminated_.store(true);
            finished_.store(true);
        }
        changed_.notify_all();
    });
}

void TRFIDThread::OnWindowThread(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    handedOver_.push_back(std::move(work));
    const uint64_t mine = ++handed_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_ >= mine; });
}

void TRFIDThread::RunHandedOver() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        work.swap(handedOver_);
    }
    if (work.empty()) return;
    for (auto& w : work) w();
    {
        std::lock_guard lock(mutex_);
        done_ += work.size();
    }
    changed_.notify_all();
}

void TRFIDThread::WaitFor() {
    if (!thread_.joinable()) return;
    for (;;) {
        RunHandedOver();
        std::unique_lock lock(mutex_);
        if (finished_ && handedOver_.empty()) break;
        changed_.wait(lock, [this] { return finished_.load() || !handedOver_.empty(); });
    }
    thread_.join();
}

void TRFIDThread::Status(const std::string& text) {
    statusShown_ = !text.empty();
    OnWindowThread([this, text] { window_.SetWaitingMessage(text); });
}

void TRFIDThread::Progress(const std::string& text) {
    OnWindowThread([this, text] { window_.SetWaitingPhase(0, -1, text); });
}

void TRFIDThread::Execute() {
    Status("");
    ZR_CALL(binding_, ZR_SetReadingDevice, handle_,
            cardFeed == cfExternalAntenna ? kExternalAntenna : kInternalReader);

    bool inPosition = false;
    int32_t r = 0;
    if (type_ == gtInkoraMax) {
        r = feedInkoraMax(inPosition);
    } else {
        Progress(type_ == gtInkoraLiteOpos && cardFeed != cfExternalAntenna
                     ? "Karte bitte in den InkoraLite schieben"
                     : prompt);
    }
    if (r < 0) {
        result = r;
        return;
    }
    OnWindowThread([this] { SetReaderLed(device(), 0, 1, 1, 0); });
    readLoop(inPosition);
}

// Gets a card into the printing position of an Inkora Max, unless it reads
// at the external antenna.
int32_t TRFIDThread::feedInkoraMax(bool& inPosition) {
    int32_t r = 0;
    inPosition = false;
    if (cardFeed != cfExternalAntenna) {
        inPosition = InPrintingPosition(device());
        Progress("Karte wird eingezogen");
        if (!inPosition && !autoHopperChange && isHopper(cardFeed)) {
            const int hopper = cardFeed - cfHopper1 + 1;
            Progress(format("Karte wird von Schacht %d eingezogen", hopper));
            // A printer with one hopper has no trays to choose from.
            if (hopper > 1 || hopperCount >= 2) r = ZR_CALL(binding_, ZR_ChooseTray, handle_, hopper, 0);
        }
    }
    if (cardFeed == cfInternal && inPosition) {
        Progress("Karte bereits im Drucker");
        r = 0;
    } else if (cardFeed != cfExternalAntenna && cardFeed != cfManual) {
        OnWindowThread([&] { r = FeedCard(device(), true); });
        inPosition = InPrintingPosition(device());
    }
    if (cardFeed == cfExternalAntenna) Progress(prompt);

    if (!Terminated() && !inPosition && autoHopperChange && isHopper(cardFeed))
        r = changeHopper(inPosition);
    return r;
}

// Two more hoppers after the chosen one, in the order 1, 2, 3, 1, ...
int32_t TRFIDThread::changeHopper(bool& inPosition) {
    int32_t r = 0;
    int hopper = cardFeed - cfHopper1 + 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        hopper = hopper % 3 + 1;
        cardFeed = cfHopper1 + hopper - 1;
        Progress(format("Karte wird von Schacht %d eingezogen", hopper));
        r = ZR_CALL(binding_, ZR_ChooseTray, handle_, hopper, 0);
        if (r != 0) break;
        OnWindowThread([&] { r = FeedCard(device(), true); });
        inPosition = InPrintingPosition(device());
        if (inPosition) break;
    }
    return r;
}

bool TRFIDThread::readLoop(bool foundInPosition) {
    bool readEnabled = true;
    while (!Terminated()) {
        if (cardFeed == cfManual && !foundInPosition) {
            Progress("Bitte Karte manuell zuführen");
            readEnabled = FeedCard(device(), false) == 0;
        }
        if (readEnabled) {
            const int32_t r = ZR_CALL(binding_, ZR_ReadDir, handle_, track_, kReadLimitMs);
            if (r == 0) {
                if (takeCard(r)) return true;
                continue;  // the card did not fit: paused already
            }
            if (r == ZR_E_STATUS_NO_CARRIER) {
                if (statusShown_) Status("");  // the prompt again
            } else {
                Status(format("Fehler %d beim Lesen der Karte", r));
            }
        }
        clock_.Sleep(kPassPauseMs);
    }
    return false;
}

// A card was read: takes it when it fits the card mode.
bool TRFIDThread::takeCard(int32_t r) {
    Status("Karte wird gelesen");
    card = {ZR_CALL(binding_, ZR_GetChipID, track_), serialText(binding_, track_)};
    if (cardMode == kOtherCard && card == remembered) {
        Status("Bitte die nächste Karte auflegen");
        clock_.Sleep(kPassPauseMs);
        return false;
    }
    if (cardMode == kSameCard && card != remembered) {
        Status("Bitte die korrekte Karte auflegen");
        clock_.Sleep(kPassPauseMs);
        return false;
    }
    remembered = card;
    if (printFace && type_ == gtInkoraMax && cardFeed != cfExternalAntenna)
        r = facePrinter ? facePrinter(*this) : VX_E_HANDLE;
    result = r;
    Terminate();
    return true;
}

}  // namespace mirandol::cards
