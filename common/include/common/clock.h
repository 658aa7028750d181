// Where the system takes its time from. Everything that reads the date,
// measures a wait or pauses does it through a Clock, so that tests drive
// card waits, day changes, time-outs and timers without sleeping.
//
// Thread safety: SystemClock is safe from any thread; ManualClock guards
// its state and may be advanced from a test thread while another waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "common/date_time.h"

namespace common {

class Clock {
  public:
    virtual ~Clock() = default;
    // The local date and time now, to the second.
    virtual DateTime Now() const = 0;
    // A monotonic count of milliseconds; only differences mean anything.
    virtual int64_t SteadyMs() const = 0;
    // Pauses the caller for `ms` milliseconds (nothing for 0 or less).
    virtual void Sleep(int64_t ms) = 0;

    // The millisecond within the current second (0..999), for names that
    // must differ within one second. Read apart from Now(), so near a
    // second's turn the two may belong to different seconds.
    virtual int Millisecond() const { return 0; }

    DateTime Today() const { return Now().Date(); }
};

// The machine's clocks: local time from the system, steady time from
// CLOCK_MONOTONIC, real sleeps.
Clock& SystemClock();

// A clock that moves only when told to. Sleep advances it by the time slept
// and returns at once, so a wait of 800 ms in the code under test costs
// nothing. Now() moves with the steady time.
class ManualClock : public Clock {
  public:
    explicit ManualClock(DateTime start = DateTime{2024, 1, 15, 10, 0, 0});

    DateTime Now() const override;
    int64_t SteadyMs() const override;
    void Sleep(int64_t ms) override;
    int Millisecond() const override;

    // Moves both clocks forward.
    void Advance(int64_t ms);
    // Sets the wall time; the steady time keeps counting from where it is.
    void SetNow(const DateTime& now);
    // How long the code under test slept in all, in milliseconds.
    int64_t Slept() const;

  private:
    mutable std::mutex mutex_;
    DateTime base_;     // wall time at steady time baseMs_
    int64_t baseMs_ = 0;
    int64_t steadyMs_ = 0;
    int64_t slept_ = 0;
};

}  // namespace common
