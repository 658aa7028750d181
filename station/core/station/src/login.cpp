// Login to the guest-card server at first activation, after the settings
// dialog and on a new day, and the re-sending of unconfirmed productions.
#include <cstdio>

#include "settings/settings_dialog_values.h"
#include "station/station.h"

namespace mirandol {

namespace {
// For example, code -3 gives "Fehler -3 beim Login! " followed by the server's text. The 64 bytes
// hold the head for any int32_t.
std::string loginErrorText(int32_t code, const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "Fehler %d beim Login! ", code);
    return head + text;
}
}  // namespace

// The server object is made once, with a callback that keeps window events flowing while it waits.
// Each call configures it again from the current settings and decrypts the PIN anew.
void Station::ConfigureSoap() {
    if (!soap_) {
        soap_ = std::make_unique<server::TQuilletSOAP>([this] { view_.ProcessEvents(); },
                                                       *env_.clock);
        soap_->SetTlsOptions(env_.tls);
        soap_->SetFailureHandler([this](std::string_view operation, std::string_view reason) {
            log_->Failure("server " + std::string(operation), reason);
        });
    }
    soap_->Configure(settings_.SoapUrl, static_cast<uint16_t>(SoapPortOrDefault(settings_.SoapPort)),
                     DecryptSetting(settings_.PincEncrypted), settings_.Qlid, settings_.SoapSsl);
}

// Startup with the current settings; shows the error box on failure.
bool Station::Login() {
    // Needs ConfigureSoap to have run, as soap_ is used unchecked. loggedIn_ is cleared first so
    // any failure leaves it false.
    loggedIn_ = false;
    const bool transported = soap_->Startup();
    if (transported && soap_->ResultCode() == 0) {
        loggedIn_ = true;
        return true;
    }
    // The box shows the result code even when the transport failed.
    view_.ErrorBox(loginErrorText(soap_->ResultCode(), soap_->ErrorText()));
    return false;
}

// Like Login, but it reconfigures first and shows no error box.
bool Station::LogInAgain() {
    ConfigureSoap();
    loggedIn_ = soap_->Startup() && soap_->ResultCode() == 0;
    return loggedIn_;
}

void Station::StartTimerTimer() {
    view_.StopStartTimer();
    ApplySettings();
}

void Station::OpenSettingsUnlessTimerRuns() {
    if (!view_.StartTimerRunning()) ApplySettings();
}

void Station::FirstActivation() {
    // The flag is cleared before anything else, so this body runs once.
    if (!firstActivationPending_) return;
    firstActivationPending_ = false;
    loggedIn_ = false;
    view_.ShowDeviceVersion(deviceVersion_);
    view_.StartDayChecker();

    ConfigureSoap();
    soap_->SetLogFolder(env_.folder.string());
    soap_->SetDebug(settings_.SoapDebug);

    // A login is tried only with a nonzero Qlid and a non-empty PIN.
    if (settings_.Qlid != 0 && !DecryptSetting(settings_.PincEncrypted).empty()) {
        const bool transported = soap_->Startup();
        if (transported && soap_->ResultCode() == 0) {
            loggedIn_ = true;
            RefreshProfileView(true);
            lists_.RefreshWhitelist();
            ResendUnconfirmed();
            CheckForUpdates();
        } else {
            view_.ErrorBox(loginErrorText(soap_->ResultCode(), soap_->ErrorText()));
            // A server refusal only shows the error. The settings dialog opens only on a transport
            // failure.
            if (!transported) OpenSettingsUnlessTimerRuns();
        }
    } else {
        OpenSettingsUnlessTimerRuns();
    }
    view_.SetIssueEnabled(loggedIn_);
    // Left-over requests and changes are settled whether or not the login succeeded.
    issuePage_->SettleLeftOverRequests();
    maintenance_->SettleLeftOverChanges();
    SalesChanged();
    lists_.ApplyFilter();
    view_.FocusCardTypePicker(issuePage_->shownPage());
    if (issuePage_->shownPage() == issue::TariffPage::Issue) view_.PostPersonFieldFocus(true);
}

void Station::ApplySettings() {
    const auto values = view_.RunSettingsDialog(DialogValuesFrom(settings_, crypt_));
    // A cancelled dialog changes nothing.
    if (!values) return;
    if (TakeOverDialogValues(*values, settings_, crypt_)) deviceInitialised_ = false;
    forgetSecrets();
    if (!WriteSettings()) view_.WarningBox(kSettingsNotSavedText);
    updates_.StopRequest();

    // Read before StopStartTimer below, so the timer is restarted only if it ran before.
    const bool timerWasRunning = view_.StartTimerRunning();
    view_.SelectTicketPrinter(settings_.Standarddrucker);
    DisconnectDevice();
    ConnectDevice();
    view_.StopStartTimer();
    DisconnectDevice();

    loggedIn_ = false;
    ConfigureSoap();
    // Login shows its own error box. Resending and the update check follow only a successful
    // login.
    if (settings_.Qlid != 0 && !DecryptSetting(settings_.PincEncrypted).empty() && Login()) {
        ResendUnconfirmed();
        updates_.AbortDownload();
        CheckForUpdates();
    }
    view_.SetIssueEnabled(loggedIn_);
    RefreshProfileView(true);
    lists_.RefreshSalesList();
    lists_.RefreshWhitelist();
    if (timerWasRunning) view_.StartStartTimer();
}

void Station::DayChange() {
    // One reading of the clock decides both whether the day changed and
    // which day it is now.
    const common::DateTime today = env_.clock->Today();
    if (today == rememberedDay_) return;
    rememberedDay_ = today;
    issuePage_->SetValidFrom(today);
    // The valid-from date follows the new day even without credentials, but the login needs them.
    if (settings_.Qlid == 0 || DecryptSetting(settings_.PincEncrypted).empty()) return;
    if (!soap_) ConfigureSoap();
    loggedIn_ = false;
    // Unlike Login, no box is shown. A failed login leaves loggedIn_ false and the list filter
    // unchanged.
    if (soap_->Startup() && soap_->ResultCode() == 0) {
        loggedIn_ = true;
        RefreshProfileView(true);
        ResendUnconfirmed();
        CheckForUpdates();
        lists_.ResetFilterToDay(today);
    }
}

void Station::ResendUnconfirmed() {
    // Without a server object or an open store, nothing is resent and SalesChanged is not called.
    if (!soap_ || !store_.IsOpen()) return;
    for (const store::UnconfirmedSale& sale : store_.UnconfirmedSales(settings_.Qlid)) {
        // Deposit paper tickets are reported as produced but not committed. The store records
        // tsProduced for both once the server accepts.
        const int32_t serverStatus =
            sale.IsDepositPaperTicket() ? store::tsProducedNotCommitted : store::tsProduced;
        // A sale the server does not accept keeps its store status, and the loop goes on to the
        // next.
        if (soap_->SetStatus(std::to_string(sale.srnr), serverStatus, sale.chid, sale.kcnr) &&
            soap_->ResultCode() == 0 && !store_.UpdateSaleStatus(sale.id, store::tsProduced))
            break;  // a store error ends the pass; the rest waits for the next login
    }
    SalesChanged();
}

}  // namespace mirandol
