// Tasks for a window thread without an event loop of its own (mirandol-cli,
// the tests' recording view): posted from any thread through the view's
// RunOnWindowThread, run by whoever plays the window thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "station/software_update.h"

namespace mirandol {

class WindowTasks {
  public:
    WindowTasks() = default;
    // A copy starts empty: a view assigned anew starts afresh.
    WindowTasks(const WindowTasks&) {}
    WindowTasks& operator=(const WindowTasks&);

    void Post(std::function<void()> task);
    // The next task, waiting at most `limit` for one; empty when none came.
    std::function<void()> Take(std::chrono::milliseconds limit);

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

// Plays the window thread for an update check until it rests: posted tasks
// first, then a due tick of tNextUpdate (`timerDue` is cleared before the
// tick; the 100 ms need not pass here), waiting at most `limit` for each
// end of the request or of a download. False when a wait ran out.
bool RunUpdateCheck(WindowTasks& tasks, bool& timerDue, SoftwareUpdate& updates,
                    std::chrono::milliseconds limit);

}  // namespace mirandol
