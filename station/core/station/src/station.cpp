/*
 * Ties the station together and runs its start and its end. The constructor links the sales store,
 * the lists, the update checker and three pages that each receive this Station. FormCreate opens
 * the log, reads and rewrites the settings, binds the device libraries and opens the sales store
 * and the page journals; it records failures as bits in startupErrors_. FormShow then turns those
 * bits into messages and returns whether the program goes on. FormDestroy stops updating, then
 * releases the store, the device and the libraries.
 */
#include "station/station.h"

#include <iostream>
#include <system_error>

#include "binding/library_calls.h"
#include "store/open_sales.h"

namespace mirandol {

namespace {

// Maps card-type and person-category numbers to their names from the SOAP profile. Without a
// session, both maps stay empty. Since emplace keeps the first name, a number that repeats keeps
// its earliest name.
lists::TariffNames tariffNamesOf(const server::TQuilletSOAP* soap) {
    lists::TariffNames names;
    if (!soap) return names;
    for (const server::TTCZ& t : soap->Profile().cardTypes) names.cardTypes.emplace(t.tznr, t.tzbz);
    for (const server::TTCP& p : soap->Profile().personCategories)
        names.personCategories.emplace(p.tpnr, p.tpbz);
    return names;
}

// Copies what the updater uses from the station environment and points it at the station log.
UpdateEnvironment updateEnvironment(const StationEnvironment& env, StationLog& log) {
    UpdateEnvironment u;
    u.folder = env.folder;
    u.programVersion = env.programVersion;
    u.tls = env.tls;
    u.clock = env.clock;
    u.log = &log;
    return u;
}
}  // namespace

// lists_ and updates_ get callbacks that read settings_ only when they are called, so they see the
// settings that FormCreate reads later. The update password is decrypted again at every check.
Station::Station(StationView& view, StationEnvironment env)
    : view_(view),
      env_(std::move(env)),
      store_(*env_.clock),
      lists_(store_, view_.Lists(),
             lists::ListsContext{[this] { return static_cast<int32_t>(settings_.Qlid); },
                                 [this] { return settings_.GerType; },
                                 [this] { return tariffNamesOf(soap_.get()); }}),
      updates_(view_, updateEnvironment(env_, *log_), [this] {
          return UpdateAccess{settings_.UpdateUrl, settings_.UpdateAuth, settings_.UpdateAuthUser,
                              DecryptSetting(settings_.UpdateAuthPassEncrypted), settings_.Qlid};
      }) {
    // crypt_ takes its key from the station secrets instead of generating one.
    crypt_.GenerateKey = false;
    crypt_.CryptKey = env_.secrets.cryptKey;
    // Every sale status change the store reports is passed on to the lists.
    store_.SetStatusListener(
        [this](std::int64_t id, std::int32_t status) { lists_.SaleStatusChanged(id, status); });
    issuePage_ = std::make_unique<IssuePage>(*this, view_);
    maintenance_ = std::make_unique<CardMaintenance>(*this, view_);
    preProduction_ = std::make_unique<PreProduction>(*this, view_);
}

Station::~Station() {
    // Hands the earlier diagnostic handler back only if FormCreate took it over.
    if (diagnosticsTaken_) common::SetDiagnosticHandler(std::move(previousDiagnostics_));
}

void Station::FormCreate() {
    log_->Open(env_.folder, *env_.clock);
    log_->Note("start", "station folder " + env_.folder.string() + ", version " + env_.programVersion);
    for (const std::string& note : env_.notes) log_->Failure("settings", note);
    // The handler holds the log only weakly; once the log is gone, diagnostics go to stderr
    // instead.
    previousDiagnostics_ = common::SetDiagnosticHandler(
        [log = std::weak_ptr<StationLog>(log_)](std::string_view text) {
            if (auto alive = log.lock())
                alive->Failure("settings", text);
            else
                std::cerr << text << std::endl;
        });
    diagnosticsTaken_ = true;

    rememberedDay_ = env_.clock->Today();
    view_.SetIssueStatusLines("", "");
    view_.ShowIssueStatus("", PanelColour::ButtonFace);
    issuePage_->SetValidFrom(rememberedDay_);
    view_.ShowPage(0);
    deviceHandle_ = -1;
    deviceInitialised_ = false;
    settings_.ApplId = settings_.CompId = 0;
    startupErrors_ = 0;
    firstActivationPending_ = true;

    // The file always holds every key afterwards.
    ReadSettings();
    WriteSettings();
    // Comes after ReadSettings, because the filter starts from AufTagFiltern.
    lists_.InitFilter(settings_.AufTagFiltern, rememberedDay_);

    // Inside the station folder only: the folder itself is never made here.
    std::error_code ignored;
    // The error is dropped: if a folder cannot be made here, the step moves on without it.
    std::filesystem::create_directory(env_.folder / "Update", ignored);
    std::filesystem::create_directory(env_.folder / "OldVersions", ignored);
    issuePage_->BuildPersonFields();

    view_.SelectTicketPrinter(settings_.Standarddrucker);
    BindLibraries();
    LoadCarrierMasks();
    store_.SetErrorListener([this](const std::string& error) { log_->Failure("store", error); });
    // The journals and the open-sales count are set up only when the store opens. Otherwise
    // seDatabase makes FormShow end the program.
    if (store_.OpenSalesStore(env_.folder)) {
        logTextConversion();
        issuePage_->OpenJournal();
        maintenance_->OpenJournal();
        preProduction_->OpenJournal();
        SalesChanged();
    } else {
        startupErrors_ |= seDatabase;
        log_->Failure("store", "cannot open the sales store: " + store_.LastError());
    }
    // Skipped when the device library is not bound, so nothing calls into it.
    if (!(startupErrors_ & seDeviceLibrary)) {
        ConnectDevice();
        DisconnectDevice();
    }
    // Sockets need no start-up here: seWinSock never arises.
}

// Returns false when the program must end. A store error is checked before a missing device
// library, and each shows an error box. The WinSock warning alone lets the program go on and
// restarts the start timer if it was running. With no startup errors, nothing is shown.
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

// The update request and download stop before the store closes. The device is disconnected only
// while its library is bound.
void Station::FormDestroy() {
    updates_.StopRequest();
    updates_.AbortDownload();
    store_.Close();
    if (binding_.deviceLibraryBound()) DisconnectDevice();
    ReleaseLibraries();
    soap_.reset();
}

// Writes only these two keys, so every other entry in the file stays as it is. A failure is
// logged, not raised.
void Station::TakeOverCarrierIds(int apid, int coid) {
    settings_.ApplId = apid;
    settings_.CompId = coid;
    std::string why;
    if (!WriteSettingKeys(settingsFile(), settings_, crypt_, {"Appl ID", "Comp ID"}, &why))
        log_->Failure("settings", why);
}

// Logs how the store's text conversion went when it was opened: an error is logged as a failure, a
// finished conversion as a note, and nothing when there was no conversion.
void Station::logTextConversion() {
    const store::TextConversion& c = store_.LastTextConversion();
    if (!c.error.empty())
        log_->Failure("store", "texts not converted to UTF-8 (again at the next start): " + c.error);
    else if (c.converted)
        log_->Note("store", std::to_string(c.cells) + " texts converted to UTF-8, the store before in " +
                                c.backup.string());
}

void Station::SalesChanged() {
    ShowOpenSalesCount();
    // The list shows the change under the filter in force, once it shows
    // anything (the first activation fills it).
    if (lists_.Shown()) lists_.RefreshSalesList();
}

// Shows counts only when CountOpenSales yields a value; otherwise the display is left unchanged.
void Station::ShowOpenSalesCount() {
    if (const auto counts = store::CountOpenSales(store_, settings_.Qlid))
        view_.ShowOpenSales(counts->unconfirmed, counts->unwritten);
}

// Problems found while reading are logged. Then both decrypted secrets are handed to
// log_->ForgetSecret.
void Station::ReadSettings() {
    std::string ignored;
    settings_ = mirandol::ReadSettings(settingsFile(), crypt_, env_.settings, *env_.clock, &ignored);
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

// For example, step "open" with result -3 gives "open: result -3", followed by ": " and the
// library's text when it returns a non-empty one.
void Station::LogDeviceFailure(std::string_view step, int32_t result) {
    std::string reason = std::string(step) + ": result " + std::to_string(result);
    // Libraries that name their codes say what the number means.
    if (const char* text = ZR_CALL(binding_, ZR_GetErrorMessage, result); text && *text)
        reason += std::string(": ") + text;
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

// Does nothing without built-in masks, or when the library lacks ZR_SetTDFImage. The bytes are
// copied into maskBuffer_, which lives as long as the Station, and are passed for apid 1, 10 and
// 19.
void Station::LoadCarrierMasks() {
    if (env_.builtinMasks.empty() || !binding_.has(Zr::ZR_SetTDFImage)) return;
    maskBuffer_.assign(env_.builtinMasks.begin(), env_.builtinMasks.end());
    for (int32_t apid : {1, 10, 19})
        ZR_CALL(binding_, ZR_SetTDFImage, maskBuffer_.data(), apid, 1, 8000);
}

}  // namespace mirandol
