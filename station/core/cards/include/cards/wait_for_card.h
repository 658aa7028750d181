// WaitForCard: the window thread's side of a card wait.
#pragma once

#include <functional>

#include "cards/rfid_thread.h"

namespace mirandol::cards {

// Starts the configured thread (and runs `started`, when given, right
// after), disables the main window and shows the
// waiting window (whose closing enables the main window again), then polls
// every millisecond, keeping the window thread's events flowing, until the
// thread has ended or the window was closed ("abbrechen"). Then the thread is
// asked to end and waited for. True when a card was read (result 0); the
// card is then the thread's `card`.
bool WaitForCard(TRFIDThread& thread, WaitingWindow& window, common::Clock& clock,
                 const std::function<void()>& started = {});

}  // namespace mirandol::cards
