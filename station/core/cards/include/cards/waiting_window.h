// The waiting window (TWinWaiting) and the main window as the card
// machinery drives them while a card operation waits. Every call is made on
// the window thread.
#pragma once

#include <string>

namespace mirandol::cards {

// The prompt the waiting window shows unless an operation names another.
inline constexpr const char* kDefaultPrompt = "Karte bitte zum Lesegerät halten";

class WaitingWindow {
  public:
    virtual ~WaitingWindow() = default;

    // "set message": the message line shows `text`; an empty text shows the
    // window's default message again.
    virtual void SetWaitingMessage(const std::string& text) = 0;
    // "set phase": `text` becomes the default message and is shown; the
    // progress bar starts at 0 (kind 0 with steps -1 hides it).
    virtual void SetWaitingPhase(int kind, int steps, const std::string& text) = 0;
    // Shows the window (always on top, centred on the main window) and
    // clears its aborted flag.
    virtual void ShowWaiting() = 0;
    // Closes the window. Closing it, by this call or by "abbrechen", enables
    // the main window again.
    virtual void CloseWaiting() = 0;
    // False once the window is closed ("abbrechen" closes it).
    virtual bool WaitingVisible() = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    // Keeps the window thread's events flowing while the logic waits.
    virtual void ProcessEvents() = 0;
};

}  // namespace mirandol::cards
