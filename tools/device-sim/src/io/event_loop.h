// A single-threaded poll loop with timers. Every socket, the pseudo-terminal
// and standard input are served from here, so the device state needs no locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace devsim {

class EventLoop {
  public:
    using Clock = std::chrono::steady_clock;
    using FdHandler = std::function<void(short revents)>;
    using TimerId = std::uint64_t;

    // One handler per descriptor; watching again replaces it.
    void watch(int fd, short events, FdHandler handler);
    void setEvents(int fd, short events);
    void unwatch(int fd);

    TimerId after(std::chrono::milliseconds delay, std::function<void()> action);
    void cancel(TimerId id);

    // Runs until stop() is called.
    void run();
    void stop() { running_ = false; }

  private:
    void runDueTimers();
    int pollTimeoutMs() const;

    struct Watch {
        short events;
        FdHandler handler;
    };
    std::map<int, Watch> watches_;
    struct Timer {
        TimerId id;
        std::function<void()> action;
    };
    std::multimap<Clock::time_point, Timer> timers_;
    TimerId nextTimer_ = 1;
    bool running_ = false;
};

}  // namespace devsim
