/*
 * Starts the card thread, shows the waiting window with the main window disabled, and pumps window
 * events and handed-over thread work each tick until the thread ends or the window closes; it then
 * stops and joins the thread and reports success only for result 0.
 */
#include "cards/wait_for_card.h"

namespace mirandol::cards {

bool WaitForCard(TRFIDThread& thread, WaitingWindow& window, common::Clock& clock,
                 const std::function<void()>& started) {
    thread.Start();
    if (started) started();
    window.SetMainWindowEnabled(false);
    window.ShowWaiting();
    while (!thread.Terminated() && window.WaitingVisible()) {
        clock.Sleep(1);
        window.ProcessEvents();
        thread.RunHandedOver();
    }
    thread.Terminate();
    thread.WaitFor();
    return thread.result == 0;
}

}  // namespace mirandol::cards
