// What the station's logic asks of its windows. The main window implements
// it; everything behind it runs on the window thread. The waiting window of
// card operations, the issue page, the card maintenance and the
// pre-production page have interfaces of their own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/waiting_window.h"
#include "lists/sales_lists.h"
#include "settings/settings_dialog_values.h"
#include "station/issue_page_view.h"
#include "station/maintenance_view.h"
#include "station/pre_production_view.h"

namespace mirandol {

namespace report {
class SalesReport;
}

// The pictures of the update status line; UpdatePictureName gives the
// resource name of each ("UPDATING", "UPTODATE", ...).
enum class UpdatePicture { None, Updating, UpToDate, UpdateOk, UpdateError, ServerError, Exit };

class StationView : public cards::WaitingWindow,
                    public IssuePageView,
                    public MaintenanceView,
                    public PreProductionView {
  public:
    ~StationView() override = default;

    // Status bar panel 0 ("Gerätetyp: ...") and panel 1 (the full text).
    virtual void ShowDeviceType(const std::string& name) = 0;
    virtual void ShowStatusPanel(const std::string& text) = 0;
    // The information window's device version line.
    virtual void ShowDeviceVersion(const std::string& text) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetIssueEnabled(bool enabled) = 0;

    // The Windows printer for tickets: `name` when the system has it, else
    // the system's default; errors of the printer system are ignored.
    virtual void SelectTicketPrinter(const std::string& name) = 0;
    // The "Gültig ab" date of the issue page.
    virtual void SetValidFrom(int year, int month, int day) = 0;
    // Page and button sheet: 0 issue page, 1 pre-production page.
    virtual void ShowPage(int page) = 0;
    // "Vorproduktion" visible, "Karte lesen" enabled.
    virtual void ShowProfileButtons(bool preProduction, bool readEnabled) = 0;
    // The pre-production card-feed list: entries with their card-feed codes,
    // the selected position, and the automatic hopper change box (its check
    // state stays as it is when none is given).
    struct CardFeedEntry {
        std::string text;
        int code;
    };
    virtual void ShowCardFeedList(const std::vector<CardFeedEntry>& entries, int selected,
                                  std::optional<bool> autoSlotChecked, bool autoSlotEnabled) = 0;

    virtual void ErrorBox(const std::string& text) = 0;
    virtual void WarningBox(const std::string& text) = 0;

    // The settings dialog, modal; none when the operator cancels.
    virtual std::optional<SettingsDialogValues> RunSettingsDialog(
        const SettingsDialogValues& values) = 0;

    // The one-shot timer that opens the settings dialog 500 ms later.
    virtual void StartStartTimer() = 0;
    virtual void StopStartTimer() = 0;
    virtual bool StartTimerRunning() const = 0;
    virtual void StartDayChecker() = 0;

    // ---- the lists and the report --------------------------------------------
    // A view that shows no lists may keep these defaults (the lists are kept
    // all the same; their filter dialog counts as cancelled).

    // Where the sales list and the pre-production list are shown.
    virtual lists::ListsView& Lists() {
        static lists::NullListsView none;
        return none;
    }
    // The sales report in its preview (print, save as PDF); returns when the
    // operator closes it.
    virtual void ShowSalesReport(const report::SalesReport& /*report*/) {}

    // ---- the software update -------------------------------------------------
    // A view without an update status line may keep these defaults; a view
    // that lets update checks run must implement RunOnWindowThread and the
    // timer.

    // The label `labUpdateStatus`.
    virtual void ShowUpdateStatus(const std::string& /*text*/) {}
    // The picture `ImageAnimate`: None hides and clears it; the hand cursor
    // marks a picture that acts on a click.
    virtual void ShowUpdatePicture(UpdatePicture /*picture*/, bool /*handCursor*/) {}
    // An information box with OK, and one with Yes and No (true: Yes). Line
    // breaks in the texts are single CR characters.
    virtual void InformationBox(const std::string& /*text*/) {}
    virtual bool InformationQuestion(const std::string& /*text*/) { return false; }
    // `tNextUpdate`: one tick 100 ms after each start.
    virtual void StartNextUpdateTimer() {}
    virtual void StopNextUpdateTimer() {}
    // Runs `task` on the window thread soon, after the current event. May be
    // called from any thread.
    virtual void RunOnWindowThread(std::function<void()> /*task*/) {}
    // Closes the main window without the closing question.
    virtual void CloseProgram() {}
};

}  // namespace mirandol
