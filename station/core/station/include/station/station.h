// The station's logic from program start to shutdown: settings, the bound
// libraries, the built-in mask table, the sales store, the card device
// connection, the login at first activation, day change and closing. The
// main window owns one Station and forwards its events here; everything runs
// on the window thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "binding/library_binding.h"
#include "common/clock.h"
#include "common/diagnostics.h"
#include "lists/sales_lists.h"
#include "mirandol/server/quillet_soap.h"
#include "report/sales_report.h"
#include "settings/norva_crypt.h"
#include "settings/station_secrets.h"
#include "settings/station_settings.h"
#include "station/software_update.h"
#include "station/card_maintenance.h"
#include "station/issue_page.h"
#include "station/pre_production.h"
#include "station/station_view.h"
#include "stationlog/station_log.h"
#include "store/sales_store.h"

namespace mirandol {

// Start-up errors that FormShow reports.
enum StartupError : unsigned {
    seDatabase = 1u << 0,
    seWinSock = 1u << 1,
    seDeviceLibrary = 1u << 2,
};

// The pre-production card-feed list of a device type, with `hoppers` the
// number of hoppers of an Inkora Max.
std::vector<StationView::CardFeedEntry> CardFeedList(int deviceType, int hoppers);

struct StationEnvironment {
    std::filesystem::path folder;           // the station's folder
    SettingsEnvironment settings;           // default printer
    StationSecrets secrets;                 // cipher key text, reader keys
    server::TlsOptions tls;                 // server certificate checking
    std::span<const uint8_t> builtinMasks;  // the built-in mask table; empty: none
    // Time for card waits, time-outs, timers, the day change and every date
    // the station writes; tests pass a common::ManualClock. Never null; it
    // outlives the station.
    common::Clock* clock = &common::SystemClock();
    // The program version as the operator sees it ("1.14").
    std::string programVersion = "0.00";
    // What went wrong while the environment was gathered (a registry file
    // ignored, ...); the station's log takes them over at start.
    std::vector<std::string> notes;
};

// Shown when the settings dialog's values could not be saved.
inline constexpr const char* kSettingsNotSavedText =
    "Die Einstellungen konnten nicht gespeichert werden!";

class Station {
  public:
    Station(StationView& view, StationEnvironment env);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up, in the order of the main window's creation.
    void FormCreate();
    // Reports start-up errors; false when the program must end now.
    bool FormShow();
    // The main window's first activation: login and first lists.
    void FirstActivation();
    // Menu "&Einstellungen", the start timer and connection errors.
    void ApplySettings();
    // The day checker's tick.
    void DayChange();
    // Shutdown after the closing question was answered with yes.
    void FormDestroy();

    void ReadSettings();
    // False when Mirandol.ini could not be written; the log says why.
    bool WriteSettings();
    // One integer key at once ("Ansicht", "Get Card", ...); a failure is logged.
    bool WriteSettingKey(const char* key, int value);
    std::string EncryptSetting(const std::string& plain) const { return crypt_.Encrypt(plain); }
    std::string DecryptSetting(const std::string& hex) const { return crypt_.Decrypt(hex); }

    void BindLibraries();
    void ReleaseLibraries();
    void LoadCarrierMasks();
    bool ConnectDevice();
    void DisconnectDevice();
    int32_t ReadHardwareId();
    std::string ReadDeviceVersion();
    void RefreshProfileView(bool fillLists);
    void ResendUnconfirmed();
    // Starts the software update check (after each login, and from the
    // status picture); the issue workflow calls it after its own login.
    void CheckForUpdates() { updates_.CheckForUpdates(); }
    // The start timer's tick (also run directly after a connection error):
    // the timer stops and the settings dialog opens.
    void StartTimerTimer();
    // A login with the current settings, without the error box; the server's
    // code and text stay in the client. True when logged in.
    bool LogInAgain();
    // "Appl ID" and "Comp ID" from a produce reply, kept and written to the
    // settings file at once.
    void TakeOverCarrierIds(int apid, int coid);
    // After a sale was stored or its status changed: the status bar's count
    // of open sales, and the sales list refilled.
    void SalesChanged();
    // Only the count, after a status change the list's row shows by itself
    // (the selection stays where the operator put it).
    void ShowOpenSalesCount();

    // The issue page's logic (tariffs, person data, the issue workflow).
    IssuePage& issuePage() { return *issuePage_; }
    // The card maintenance (search, read, cancel, block, re-issue).
    CardMaintenance& maintenance() { return *maintenance_; }
    // The pre-production page's run.
    PreProduction& preProduction() { return *preProduction_; }

    // The sales report of the list as shown. The station's "Datenreport.fr3"
    // replaces the built-in layout; one that cannot be used is reported and
    // the built-in layout stands in.
    report::SalesReport PrepareSalesReport();
    // "&Report": that report in its preview.
    void btnReportClick();
    // btnWhitelistClick (1, only while pre-production is allowed) and
    // btnMirandolClick (0): page and buttons, kept in "Ansicht" at once,
    // then cbLiKaChange for the page shown.
    void SwitchPage(int page);
    // Whether the login profile allows pre-production on this device type.
    bool PreProductionAllowed() const;

    // State shared with the windows and the card workflows.
    StationSettings& settings() { return settings_; }
    const StationSettings& settings() const { return settings_; }
    const std::filesystem::path& folder() const { return env_.folder; }
    std::filesystem::path settingsFile() const { return env_.folder / kSettingsFileName; }
    int32_t deviceHandle() const { return deviceHandle_; }
    int32_t lastResult() const { return lastResult_; }
    // A workflow's last device result ("the last result"), for its messages.
    void SetLastResult(int32_t result) { lastResult_ = result; }
    bool deviceInitialised() const { return deviceInitialised_; }
    const std::string& deviceVersion() const { return deviceVersion_; }
    int32_t hopperCount() const { return hopperCount_; }
    unsigned startupErrors() const { return startupErrors_; }
    bool loggedIn() const { return loggedIn_; }
    const LibraryBinding& binding() const { return binding_; }
    store::SalesStore& store() { return store_; }
    lists::SalesLists& lists() { return lists_; }
    server::TQuilletSOAP* soap() { return soap_.get(); }
    SoftwareUpdate& updates() { return updates_; }
    StationView& view() { return view_; }
    common::Clock& clock() { return *env_.clock; }
    // The station's log (Mirandol.log). Failures of the server link and of
    // the store reach it by themselves; workflows add theirs, e.g.
    //   station.log().Failure("issue", "no price row for the day");
    //   station.LogDeviceFailure("write track", r);
    StationLog& log() { return *log_; }
    // Logs a device-library result with the library's own text for it.
    void LogDeviceFailure(std::string_view step, int32_t result);

  private:
    bool ticketLibraryServes(int type) const;
    int32_t openDeviceHandle(int type, int port);
    bool finishConnect(int type);
    bool Login();
    void ConfigureSoap();
    void OpenSettingsUnlessTimerRuns();

    void forgetSecrets();
    void logTextConversion();

    StationView& view_;
    StationEnvironment env_;
    // Shared so that the process-wide diagnostic handler, which may outlive
    // this station, never reaches a log that is gone.
    std::shared_ptr<StationLog> log_ = std::make_shared<StationLog>();
    common::DiagnosticHandler previousDiagnostics_;
    bool diagnosticsTaken_ = false;
    TNorvaCrypt crypt_;
    StationSettings settings_;
    LibraryBinding binding_;
    store::SalesStore store_;
    lists::SalesLists lists_;
    std::unique_ptr<server::TQuilletSOAP> soap_;
    std::unique_ptr<IssuePage> issuePage_;
    std::unique_ptr<CardMaintenance> maintenance_;
    std::unique_ptr<PreProduction> preProduction_;
    std::vector<uint8_t> maskBuffer_;  // handed to the device library, kept to the end
    SoftwareUpdate updates_;

    int32_t deviceHandle_ = -1;
    // The device type the handle was opened for: the settings dialog may
    // change "GerType" before the handle is closed.
    int deviceHandleType_ = 0;
    int32_t lastResult_ = 0;
    bool deviceInitialised_ = false;
    std::string deviceVersion_;
    int32_t hopperCount_ = 0;
    unsigned startupErrors_ = 0;
    bool firstActivationPending_ = true;
    bool loggedIn_ = false;
    common::DateTime rememberedDay_{};
};

}  // namespace mirandol
