// The machine's clock and the clock tests drive.
#include "common/clock.h"

#include <ctime>
#include <thread>

namespace common {

namespace {

// Now comes from the local calendar time, SteadyMs from the steady clock and Millisecond from the
// wall clock, so the three are separate readings and need not agree with one another.
class MachineClock final : public Clock {
  public:
    DateTime Now() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // std::tm counts years from 1900 and months from 0, hence the two offsets.
        return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
    }

    int64_t SteadyMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    void Sleep(int64_t ms) override {
        // A zero or negative wait returns at once.
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    int Millisecond() const override {
        using namespace std::chrono;
        const auto now = system_clock::now().time_since_epoch();
        return static_cast<int>(duration_cast<milliseconds>(now).count() % 1000);
    }
};

}  // namespace

Clock& SystemClock() {
    // One instance, built on the first call (thread-safe static initialisation) and shared by
    // every caller.
    static MachineClock clock;
    return clock;
}

ManualClock::ManualClock(DateTime start) : base_(start) {}

DateTime ManualClock::Now() const {
    std::lock_guard lock(mutex_);
    // The date is the base from SetNow plus the whole seconds run since then: base 12:00:00 and
    // 2500 ms advanced give 12:00:02, with Millisecond 500.
    return AddSeconds(base_, (steadyMs_ - baseMs_) / 1000);
}

int ManualClock::Millisecond() const {
    std::lock_guard lock(mutex_);
    const int64_t ms = (steadyMs_ - baseMs_) % 1000;
    // A clock moved back by a negative Advance leaves a negative remainder, which is folded into
    // 0..999.
    return static_cast<int>(ms < 0 ? ms + 1000 : ms);
}

int64_t ManualClock::SteadyMs() const {
    std::lock_guard lock(mutex_);
    return steadyMs_;
}

void ManualClock::Sleep(int64_t ms) {
    if (ms <= 0) return;
    std::lock_guard lock(mutex_);
    steadyMs_ += ms;
    // Sleep moves time like Advance, but also adds to slept_, so a test can tell waiting apart
    // from time pushed forward.
    slept_ += ms;
}

void ManualClock::Advance(int64_t ms) {
    std::lock_guard lock(mutex_);
    steadyMs_ += ms;
}

void ManualClock::SetNow(const DateTime& now) {
    std::lock_guard lock(mutex_);
    base_ = now;
    // Elapsed time is counted afresh from this point.
    baseMs_ = steadyMs_;
}

int64_t ManualClock::Slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
}

}  // namespace common
