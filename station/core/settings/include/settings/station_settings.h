// The station's settings: every key of "Mirandol.ini" (one section
// "Optionen"), in memory and on disk.
#pragma once

#include <filesystem>
#include <string>

#include "common/clock.h"
#include "settings/hardware_id.h"
#include "settings/norva_crypt.h"

namespace mirandol {

// Device type codes of "GerType".
enum DeviceType : int {
    gtInkoraLiteOpos = 2,
    gtReadomatV2i = 4,
    gtInkoraMax = 11,
    gtReadomatGate = 15,
    gtWindowsPrinter = 20,
};

// Card-feed codes of the card operations and the card-feed list.
enum CardFeed : int {
    cfManual = 0,
    cfInternal = 1,
    cfExternalAntenna = 2,
    cfHopper1 = 3,
    cfHopper2 = 4,
    cfHopper3 = 5,
};

inline constexpr const char* kSettingsSection = "Optionen";
inline constexpr const char* kSettingsFileName = "Mirandol.ini";
inline constexpr const char* kUnknownName = "<unbekannt>";  // printer or device type
inline constexpr const char* kDefaultSoapUrl = "quillet.norvale.example";
inline constexpr const char* kDefaultUpdateUrl = "https://update.norvale.example/mirandol";
// The maker's web address (information window, test print).
inline constexpr const char* kMakerWebAddress = "https://www.norvale.example";

// In-memory copy of every settings key. "PINC" and "Update Auth Pass" stay
// in their enciphered form and are deciphered where they are used; the two
// carrier IDs are deciphered on reading.
struct StationSettings {
    int GerType = gtReadomatV2i;
    int DevicePort = 1;
    bool DeviceExternalAntenna = true;
    int DeviceSlot = 1;
    int GetCard = -1;
    bool AutoSlotChange = true;
    std::string HardwareIdVerkauf;
    std::string Standarddrucker;
    std::string SoapUrl = kDefaultSoapUrl;
    int SoapPort = 443;
    bool SoapSsl = true;
    int Qlid = 0;
    std::string PincEncrypted;
    int XKorrektur = 0;
    int YKorrektur = 0;
    bool SoapDebug = false;
    std::string UpdateUrl = kDefaultUpdateUrl;
    bool UpdateAuth = false;
    std::string UpdateAuthUser;
    std::string UpdateAuthPassEncrypted;
    bool AufTagFiltern = true;
    int Ansicht = 0;
    int PrintIntensity = 100;
    int EraseIntensity = 105;
    int ApplId = 0;
    int CompId = 0;
};

// What reading needs from the outside world besides the clock.
struct SettingsEnvironment {
    // Name of the system's default printer, or "<unbekannt>" without printers.
    std::string defaultPrinter = kUnknownName;
};

// Reads every key with its default from `file` (a missing file gives all
// defaults). Derives a Hardware ID from the local time on `clock` when none
// is stored.
StationSettings ReadSettings(const std::filesystem::path& file, const TNorvaCrypt& crypt,
                             const SettingsEnvironment& env, const common::Clock& clock);

// Writes every key in table order, keeping the file's other lines. Returns
// false when the file could not be written.
bool WriteSettings(const std::filesystem::path& file, const StationSettings& settings,
                   const TNorvaCrypt& crypt);

// Writes one integer key at once (the station does this for "Ansicht",
// "Get Card" and "Auto Slot Change").
bool WriteSettingInt(const std::filesystem::path& file, const char* key, int value);

// The operator-facing name of a device type; "<unbekannt>" for other codes.
const char* DeviceTypeName(int code);

// Whole-number reading of a settings text: the text must be a whole decimal
// number (blanks around it allowed), otherwise `fallback`.
int ParseWholeNumber(std::string_view text, int fallback);

// The server port to use: a "SOAP Port" that is no port number (outside
// 0..65535) counts as 80, like one that is no number at all.
int SoapPortOrDefault(int port);

}  // namespace mirandol
