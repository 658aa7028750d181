/*
 * Implements the poll loop. Watched descriptors live in a map from fd to events and handler, and
 * timers live in a multimap ordered by due time. Each pass rebuilds the pollfd array from the map
 * and polls with a timeout that ends at the earliest timer. It then calls the handler of each
 * ready descriptor and runs the timers that were due at the start of the timer step. Handlers and
 * timer actions may watch, unwatch, arm or cancel, because every later step looks its entry up
 * again by fd or id.
 */
#include "io/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace devsim {

void EventLoop::watch(int fd, short events, FdHandler handler) {
    watches_[fd] = Watch{events, std::move(handler)};
}

void EventLoop::setEvents(int fd, short events) {
    auto it = watches_.find(fd);
    if (it != watches_.end()) it->second.events = events;
}

void EventLoop::unwatch(int fd) {
    watches_.erase(fd);
}

EventLoop::TimerId EventLoop::after(std::chrono::milliseconds delay, std::function<void()> action) {
    TimerId id = nextTimer_++;
    timers_.emplace(Clock::now() + delay, Timer{id, std::move(action)});
    return id;
}

// Timers are keyed by due time, so finding one by id is a linear scan; an id that already fired or
// was cancelled matches nothing and is ignored.
void EventLoop::cancel(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == id) {
            timers_.erase(it);
            return;
        }
    }
}

// Rounds up so poll never wakes before the earliest timer is due: 2.3 ms left gives 3. An overdue
// timer gives 0, and no timers gives -1, which waits without limit.
int EventLoop::pollTimeoutMs() const {
    if (timers_.empty()) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(timers_.begin()->first - Clock::now());
    return wait.count() < 0 ? 0 : static_cast<int>(wait.count());
}

void EventLoop::runDueTimers() {
    // Timers armed by a running action wait for the next pass, even at delay 0,
    // so that replies keep their order.
    auto now = Clock::now();
    std::vector<TimerId> due;
    for (auto it = timers_.begin(); it != timers_.end() && it->first <= now; ++it)
        due.push_back(it->second.id);
    // Each id is searched for again because an earlier action in this batch may have cancelled it;
    // a cancelled id finds nothing and is skipped.
    for (TimerId id : due) {
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.id != id) continue;
            // The action is moved out and its entry erased before the call, so an action that
            // cancels its own id or arms new timers never touches a stale iterator.
            auto action = std::move(it->second.action);
            timers_.erase(it);
            action();
            break;
        }
    }
}

void EventLoop::run() {
    running_ = true;
    std::vector<pollfd> fds;
    while (running_) {
        fds.clear();
        for (const auto& [fd, w] : watches_) fds.push_back(pollfd{fd, w.events, 0});
        int ready = ::poll(fds.data(), fds.size(), pollTimeoutMs());
        if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        for (const pollfd& p : fds) {
            // After stop() from a handler, the remaining descriptors are skipped, but the due
            // timers below still run once before the loop condition is tested.
            if (!running_) break;
            if (p.revents == 0) continue;
            auto it = watches_.find(p.fd);  // a handler may have dropped it
            if (it == watches_.end()) continue;
            FdHandler handler = it->second.handler;  // may be replaced while running
            handler(p.revents);
        }
        runDueTimers();
    }
}

}  // namespace devsim
