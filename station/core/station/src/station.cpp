#include "station/station.h"

#include <system_error>

#include "binding/library_calls.h"
#include "common/profile.h"
#include "store/open_sales.h"

namespace mirandol {

namespace {

lists::TariffNames tariffNamesOf(const server::TQuilletSOAP* soap) {
    lists::TariffNames names;
    if (!soap) return names;
    for (const server::TTCZ& t : soap->Profile().cardTypes) names.cardTypes.emplace(t.tznr, t.tzbz);
    for (const server::TTCP& p : soap->Profile().personCategories)
        names.personCategories.emplace(p.tpnr, p.tpbz);
    return names;
}

// How long a statement waits for a lock another program (mirandol-cli next
// to the station) holds on the store.
constexpr int kStoreBusyTimeoutMs = 5000;

UpdateEnvironment updateEnvironment(const StationEnvironment& env) {
    UpdateEnvironment u;
    u.folder = env.folder;
    u.programVersion = env.programVersion;
    u.tls = env.tls;
    u.clock = env.clock;
    return u;
}
}  // namespace

Station::Station(StationView& view, StationEnvironment env)
    : view_(view),
      env_(std::move(env)),
      store_(*env_.clock),
      lists_(store_, view_.Lists(),
             lists::ListsContext{[this] { return static_cast<int32_t>(settings_.Qlid); },
                                 [this] { return settings_.GerType; },
                                 [this] { return tariffNamesOf(soap_.get()); }}),
      updates_(view_, updateEnvironment(env_), [this] {
          return UpdateAccess{settings_.UpdateUrl, settings_.UpdateAuth, settings_.UpdateAuthUser,
                              DecryptSetting(settings_.UpdateAuthPassEncrypted), settings_.Qlid};
      }) {
    crypt_.GenerateKey = false;
    crypt_.CryptKey = env_.secrets.cryptKey;
    store_.SetStatusListener(
        [this](std::int64_t id, std::int32_t status) { lists_.SaleStatusChanged(id, status); });
    issuePage_ = std::make_unique<IssuePage>(*this, view_);
    preProduction_ = std::make_unique<PreProduction>(*this, view_);
}

Station::~Station() = default;

void Station::FormCreate() {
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
    lists_.InitFilter(settings_.AufTagFiltern, rememberedDay_);

    std::error_code ignored;
    std::filesystem::create_directories(env_.folder / "Update", ignored);
    std::filesystem::create_directories(env_.folder / "OldVersions", ignored);
    issuePage_->BuildPersonFields();

    view_.SelectTicketPrinter(settings_.Standarddrucker);
    BindLibraries();
    LoadCarrierMasks();
    if (store_.OpenSalesStore(env_.folder)) {
        store_.SetBusyTimeout(kStoreBusyTimeoutMs);
        issuePage_->OpenJournal();
        preProduction_->OpenJournal();
        SalesChanged();
    } else {
        startupErrors_ |= seDatabase;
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
        view_.ErrorBox("Kann Datenbank nicht öffnen ! - Programm wird beendet !");
        return false;
    }
    if (startupErrors_ & seWinSock) {
        view_.WarningBox(
            "Achtung: Programm benötigt mindestens WinSock V1.1 fürs Internetclearing !");
        if (timerWasRunning) view_.StartStartTimer();
    }
    if (startupErrors_ & seDeviceLibrary) {
        view_.ErrorBox(kMissingDeviceLibraryText);
        return false;
    }
    return true;
}

void Station::FormDestroy() {
    updates_.StopRequest();
    updates_.AbortDownload();
    store_.Close();
    if (binding_.deviceLibraryBound()) DisconnectDevice();
    ReleaseLibraries();
    soap_.reset();
}

void Station::TakeOverCarrierIds(int apid, int coid) {
    settings_.ApplId = apid;
    settings_.CompId = coid;
    common::writeProfileString(settingsFile(), kSettingsSection, "Appl ID",
                               EncryptSetting(std::to_string(apid)));
    common::writeProfileString(settingsFile(), kSettingsSection, "Comp ID",
                               EncryptSetting(std::to_string(coid)));
}

void Station::SalesChanged() {
    if (const auto counts = store::CountOpenSales(store_, settings_.Qlid))
        view_.ShowOpenSales(counts->unconfirmed, counts->unwritten);
    // The list shows the change under the filter in force, once it shows
    // anything (the first activation fills it).
    if (lists_.Shown()) lists_.RefreshSalesList();
}

void Station::ReadSettings() {
    settings_ = mirandol::ReadSettings(settingsFile(), crypt_, env_.settings, *env_.clock);
}

bool Station::WriteSettings() {
    return mirandol::WriteSettings(settingsFile(), settings_, crypt_);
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
    for (int32_t apid : {1, 10, 19})
        ZR_CALL(binding_, ZR_SetTDFImage, maskBuffer_.data(), apid, 1, 8000);
}

}  // namespace mirandol
