/*
 * Keeps a mutex-guarded queue of tasks for the window thread, which takes them one at a time with
 * a timeout. RunUpdateCheck drains that queue and fires a due update timer while an update check
 * is busy.
 */
#include "station/window_tasks.h"

namespace mirandol {

// The mutex cannot be copied, so assignment only empties this queue; the other object's tasks are
// not taken over.
WindowTasks& WindowTasks::operator=(const WindowTasks&) {
    std::lock_guard lock(mutex_);
    tasks_.clear();
    return *this;
}

void WindowTasks::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Notifies after the lock is released, so a woken Take does not block on the mutex at once.
    ready_.notify_all();
}

// Returns an empty function when nothing arrives within limit; a limit of 0 only looks without
// waiting.
std::function<void()> WindowTasks::Take(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, limit, [this] { return !tasks_.empty(); });
    if (tasks_.empty()) return {};
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

// Tries, in order: a queued task, then the due timer (timerDue is cleared before the call), then
// returns true once updates is no longer busy. Otherwise it waits up to limit for one task, and
// returns false if the wait ends empty while still busy.
bool RunUpdateCheck(WindowTasks& tasks, bool& timerDue, SoftwareUpdate& updates,
                    std::chrono::milliseconds limit) {
    for (;;) {
        if (auto task = tasks.Take(std::chrono::milliseconds(0))) {
            task();
        } else if (timerDue) {
            timerDue = false;
            updates.tNextUpdateTimer();
        } else if (!updates.Busy()) {
            return true;
        } else if (auto late = tasks.Take(limit)) {
            late();
        } else {
            return false;
        }
    }
}

}  // namespace mirandol
