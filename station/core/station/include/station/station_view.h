// What the station's logic asks of its windows. The main window implements
// it; everything behind it runs on the window thread.
#pragma once

#include <optional>
#include <string>

#include "settings/settings_dialog_values.h"

namespace mirandol {

class StationView {
public:
    virtual ~StationView() = default;

    // Status bar panel 0 ("Gerätetyp: ...") and panel 1 (the full text).
    virtual void ShowDeviceType(const std::string& name) = 0;
    virtual void ShowStatusPanel(const std::string& text) = 0;
    // The information window's device version line.
    virtual void ShowDeviceVersion(const std::string& text) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetIssueEnabled(bool enabled) = 0;

    virtual void ErrorBox(const std::string& text) = 0;
    virtual void WarningBox(const std::string& text) = 0;

    // The settings dialog, modal; none when the operator cancels.
    virtual std::optional<SettingsDialogValues> RunSettingsDialog(const SettingsDialogValues& values) = 0;

    // The one-shot timer that opens the settings dialog 500 ms later.
    virtual void StartStartTimer() = 0;
    virtual void StopStartTimer() = 0;
    virtual bool StartTimerRunning() const = 0;
    virtual void StartDayChecker() = 0;

    // Keeps the window thread's events flowing while the logic waits.
    virtual void ProcessEvents() = 0;
};

}  // namespace mirandol
