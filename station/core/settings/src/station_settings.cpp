/*
 * Reads and writes the settings file through one table naming each key, the StationSettings member
 * behind it and how it is stored; reading walks the table over a loaded profile document, and
 * writing walks it in the same order and then saves. Integers and yes/no values are decimal text,
 * texts are kept as they are, and the two carrier IDs are enciphered numbers.
 */
#include "settings/station_settings.h"

#include <charconv>
#include <variant>

#include "common/profile.h"

namespace mirandol {

namespace {

// How one key is kept: in memory and in the file.
enum class Stored { Integer, YesNo, Text, EncryptedInteger };

using IntField = int StationSettings::*;
using BoolField = bool StationSettings::*;
using TextField = std::string StationSettings::*;

// The field alternative must match `stored`: Integer and EncryptedInteger need an int member,
// YesNo a bool and Text a string, or std::get throws std::bad_variant_access.
struct KeyDef {
    const char* key;
    std::variant<IntField, BoolField, TextField> field;
    Stored stored;
};

// Every key, in the order the file is written.
const KeyDef kKeys[] = {
    {"GerType", &StationSettings::GerType, Stored::Integer},
    {"Device Port", &StationSettings::DevicePort, Stored::Integer},
    {"Device External Antenna", &StationSettings::DeviceExternalAntenna, Stored::YesNo},
    {"Device Slot", &StationSettings::DeviceSlot, Stored::Integer},
    {"Get Card", &StationSettings::GetCard, Stored::Integer},
    {"Auto Slot Change", &StationSettings::AutoSlotChange, Stored::YesNo},
    {"Hardware ID Verkauf", &StationSettings::HardwareIdVerkauf, Stored::Text},
    {"Standarddrucker", &StationSettings::Standarddrucker, Stored::Text},
    {"SOAP URL", &StationSettings::SoapUrl, Stored::Text},
    {"SOAP Port", &StationSettings::SoapPort, Stored::Integer},
    {"SOAP SSL", &StationSettings::SoapSsl, Stored::YesNo},
    {"QLID", &StationSettings::Qlid, Stored::Integer},
    {"PINC", &StationSettings::PincEncrypted, Stored::Text},
    {"X Korrekur", &StationSettings::XKorrektur, Stored::Integer},
    {"Y Korrekur", &StationSettings::YKorrektur, Stored::Integer},
    {"SOAP Debug", &StationSettings::SoapDebug, Stored::YesNo},
    {"Update URL", &StationSettings::UpdateUrl, Stored::Text},
    {"Update Auth", &StationSettings::UpdateAuth, Stored::YesNo},
    {"Update Auth User", &StationSettings::UpdateAuthUser, Stored::Text},
    {"Update Auth Pass", &StationSettings::UpdateAuthPassEncrypted, Stored::Text},
    {"Auf Tag filtern", &StationSettings::AufTagFiltern, Stored::YesNo},
    {"Ansicht", &StationSettings::Ansicht, Stored::Integer},
    {"Print Intensity", &StationSettings::PrintIntensity, Stored::Integer},
    {"Erase Intensity", &StationSettings::EraseIntensity, Stored::Integer},
    {"Appl ID", &StationSettings::ApplId, Stored::EncryptedInteger},
    {"Comp ID", &StationSettings::CompId, Stored::EncryptedInteger},
};

void readKey(const common::ProfileDocument& doc, const KeyDef& def, StationSettings& s,
             const TNorvaCrypt& crypt) {
    auto text = doc.value(kSettingsSection, def.key);
    if (!text) return;  // the default stays
    switch (def.stored) {
        case Stored::Integer: {
            int& v = s.*std::get<IntField>(def.field);
            // An unparsable number keeps the member's current value, which is its default because
            // reading starts from a fresh StationSettings.
            v = ParseWholeNumber(*text, v);
            break;
        }
        case Stored::YesNo: {
            bool& v = s.*std::get<BoolField>(def.field);
            // Any non-zero number counts as yes; "2" reads as true and is written back as "1".
            v = ParseWholeNumber(*text, v ? 1 : 0) != 0;
            break;
        }
        case Stored::Text:
            s.*std::get<TextField>(def.field) = *text;
            break;
        case Stored::EncryptedInteger:
            // Unlike the other numbers, a carrier ID that does not decipher to a whole number
            // becomes 0 rather than keeping its previous value.
            s.*std::get<IntField>(def.field) = ParseWholeNumber(crypt.Decrypt(*text), 0);
            break;
    }
}

std::string storedText(const KeyDef& def, const StationSettings& s, const TNorvaCrypt& crypt) {
    switch (def.stored) {
        case Stored::Integer: return std::to_string(s.*std::get<IntField>(def.field));
        case Stored::YesNo: return s.*std::get<BoolField>(def.field) ? "1" : "0";
        case Stored::Text: return s.*std::get<TextField>(def.field);
        case Stored::EncryptedInteger:
            // The decimal text is enciphered, so 0 is stored as 18 hex digits, never as "0".
            return crypt.Encrypt(std::to_string(s.*std::get<IntField>(def.field)));
    }
    return {};
}

}  // namespace

// Only spaces are stripped, plus one leading plus sign; " +12 " gives 12, while "12x", an empty
// text or a value beyond int's range give `fallback`.
int ParseWholeNumber(std::string_view text, int fallback) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

int SoapPortOrDefault(int port) {
    return port >= 0 && port <= 65535 ? port : 80;
}

// The system's default printer is set before reading, so a stored "Standarddrucker" overrides it;
// a file that cannot be loaded reads as an empty document, leaving every default.
StationSettings ReadSettings(const std::filesystem::path& file, const TNorvaCrypt& crypt,
                             const SettingsEnvironment& env, const common::Clock& clock) {
    StationSettings s;
    s.Standarddrucker = env.defaultPrinter;
    const auto doc = common::ProfileDocument::load(file).value_or(common::ProfileDocument{});
    for (const KeyDef& def : kKeys) readKey(doc, def, s, crypt);
    // Also replaces a Hardware ID that is stored but empty.
    if (s.HardwareIdVerkauf.empty()) s.HardwareIdVerkauf = HardwareIdFromTime(clock.Now());
    return s;
}

bool WriteSettings(const std::filesystem::path& file, const StationSettings& settings,
                   const TNorvaCrypt& crypt) {
    // When the file cannot be loaded, nothing is written and false is returned; otherwise every
    // table key is set on the loaded document, whose other lines stay as they were.
    auto doc = common::ProfileDocument::load(file);
    if (!doc) return false;
    for (const KeyDef& def : kKeys) doc->write(kSettingsSection, def.key, storedText(def, settings, crypt));
    return doc->save(file);
}

bool WriteSettingInt(const std::filesystem::path& file, const char* key, int value) {
    return common::writeProfileInt(file, kSettingsSection, key, value);
}

const char* DeviceTypeName(int code) {
    switch (code) {
        case gtReadomatV2i: return "Readomat V2i";
        case gtReadomatGate: return "Readomat.Gate Wall/Desk";
        case gtInkoraLiteOpos: return "Inkora Lite OPOS";
        case gtInkoraMax: return "Inkora Max";
        case gtWindowsPrinter: return "Windowsdrucker";
        default: return kUnknownName;
    }
}

}  // namespace mirandol
