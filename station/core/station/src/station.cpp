#include "station/station.h"

#include <iostream>
#include <system_error>

#include "station/entry_types.h"
#include "station/program_version.h"

namespace mirandol {

Station::Station(StationView& view, StationEnvironment env) : view_(view), env_(std::move(env)) {
    crypt_.GenerateKey = false;
    crypt_.CryptKey = env_.secrets.cryptKey;
    if (!env_.today) env_.today = store::LocalNow;
}

Station::~Station() {
    if (diagnosticsTaken_) common::SetDiagnosticHandler(std::move(previousDiagnostics_));
}

void Station::FormCreate() {
    log_->Open(env_.folder, *env_.clock);
    log_->Note("start", "station folder " + env_.folder.string() + ", version " + ProgramVersion());
    for (const std::string& note : env_.notes) log_->Failure("settings", note);
    previousDiagnostics_ = common::SetDiagnosticHandler(
        [log = std::weak_ptr<StationLog>(log_)](std::string_view text) {
            if (auto alive = log.lock())
                alive->Failure("settings", text);
            else
                std::cerr << text << std::endl;
        });
    diagnosticsTaken_ = true;

    const store::DateTime now = env_.today();
    rememberedDay_ = {now.year, now.month, now.day, 0, 0, 0};
    view_.SetValidFrom(now.year, now.month, now.day);
    view_.ShowPage(0);
    deviceHandle_ = -1;
    deviceInitialised_ = false;
    settings_.ApplId = settings_.CompId = 0;
    startupErrors_ = 0;
    firstActivationPending_ = true;

    // The file always holds every key afterwards.
    ReadSettings();
    WriteSettings();

    // Inside the station folder only: the folder itself is never made here.
    std::error_code ignored;
    std::filesystem::create_directory(env_.folder / "Update", ignored);
    std::filesystem::create_directory(env_.folder / "OldVersions", ignored);

    view_.SelectTicketPrinter(settings_.Standarddrucker);
    BindLibraries();
    LoadCarrierMasks();
    store_.SetErrorListener([this](const std::string& error) { log_->Failure("store", error); });
    if (!store_.OpenSalesStore(env_.folder)) {
        startupErrors_ |= seDatabase;
        log_->Failure("store", "cannot open the sales store: " + store_.LastError());
    }
    if (!(startupErrors_ & seDeviceLibrary)) {
        ConnectDevice();
        DisconnectDevice();
    }
    // Sockets need no start-up here: seWinSock never arises.
}

bool Station::FormShow() {
    if (startupErrors_ == 0) return true;
    const bool timerWasRunning = view_.StartTimerRunning();
    view_.StopStartTimer();
    if (startupErrors_ & seDatabase) {
        log_->Failure("start", "the program ends: the sales store cannot be used");
        view_.ErrorBox("Kann Datenbank nicht öffnen ! - Programm wird beendet !");
        return false;
    }
    if (startupErrors_ & seWinSock) {
        view_.WarningBox(
            "Achtung: Programm benötigt mindestens WinSock V1.1 fürs Internetclearing !");
        if (timerWasRunning) view_.StartStartTimer();
    }
    if (startupErrors_ & seDeviceLibrary) {
        log_->Failure("start", "the program ends: the device library is missing or incomplete");
        view_.ErrorBox(kMissingDeviceLibraryText);
        return false;
    }
    return true;
}

void Station::FormDestroy() {
    store_.Close();
    if (binding_.deviceLibraryBound()) DisconnectDevice();
    ReleaseLibraries();
    soap_.reset();
}

void Station::ReadSettings() {
    std::string ignored;
    settings_ = mirandol::ReadSettings(settingsFile(), crypt_, env_.settings, &ignored);
    if (!ignored.empty()) log_->Failure("settings", ignored);
    forgetSecrets();
}

void Station::forgetSecrets() {
    log_->ForgetSecret(DecryptSetting(settings_.PincEncrypted));
    log_->ForgetSecret(DecryptSetting(settings_.UpdateAuthPassEncrypted));
}

bool Station::WriteSettings() {
    std::string why;
    if (mirandol::WriteSettings(settingsFile(), settings_, crypt_, &why)) return true;
    log_->Failure("settings", why);
    return false;
}

bool Station::WriteSettingKey(const char* key, int value) {
    std::string why;
    if (WriteSettingInt(settingsFile(), key, value, &why)) return true;
    log_->Failure("settings", why);
    return false;
}

void Station::LogDeviceFailure(std::string_view step, int32_t result) {
    std::string reason = std::string(step) + ": result " + std::to_string(result);
    // Libraries that name their codes say what the number means.
    using MessageFn = const char* (*)(int32_t);
    if (auto message = reinterpret_cast<MessageFn>(binding_.deviceSymbol("ZR_GetErrorMessage")))
        if (const char* text = message(result); text && *text) reason += std::string(": ") + text;
    log_->Failure("device", reason);
}

void Station::BindLibraries() {
    switch (binding_.Bind(env_.folder)) {
        case LibraryBinding::Outcome::Bound:
            break;
        case LibraryBinding::Outcome::DeviceLibraryMissing:
            startupErrors_ |= seDeviceLibrary;
            break;
        case LibraryBinding::Outcome::RequiredFunctionMissing:
            // The libraries are unloaded again; carry on as if the device
            // library were missing, so nothing calls into it.
            view_.ErrorBox(kMissingFunctionText);
            startupErrors_ |= seDeviceLibrary;
            break;
    }
}

void Station::ReleaseLibraries() {
    binding_.Release();
}

void Station::LoadCarrierMasks() {
    if (env_.builtinMasks.empty() || !binding_.has(Zr::ZR_SetTDFImage)) return;
    maskBuffer_.assign(env_.builtinMasks.begin(), env_.builtinMasks.end());
    auto setImage = fn<entry::ZR_SetTDFImage>(Zr::ZR_SetTDFImage);
    for (int32_t apid : {1, 10, 19}) setImage(maskBuffer_.data(), apid, 1, 8000);
}

}  // namespace mirandol
