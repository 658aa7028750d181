/*
 * Holds the single Settings instance and the installable clock. The clock pointer is stored with
 * release and loaded with acquire, so another thread sees a fully installed clock.
 */
#include "frame/settings.h"

#include <atomic>

namespace zr {

namespace {
// The TCP receive thread reads it too.
std::atomic<common::Clock*> installed{nullptr};
}  // namespace

Settings& settings() {
    static Settings s;
    return s;
}

common::Clock& clock() {
    common::Clock* c = installed.load(std::memory_order_acquire);
    return c ? *c : common::SystemClock();
}

void installClock(common::Clock* clock) {
    installed.store(clock, std::memory_order_release);
}

uint32_t tickMs() {
    return static_cast<uint32_t>(clock().SteadyMs());
}

void sleepMs(int32_t ms) {
    clock().Sleep(ms);
}

}  // namespace zr
