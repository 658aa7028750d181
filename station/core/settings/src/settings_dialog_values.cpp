/*
 * Moves settings between their stored form and the dialog's texts: DialogValuesFrom deciphers the
 * PIN and update password for display, and TakeOverDialogValues parses, trims and re-enciphers the
 * edited texts back into the settings.
 */
#include "settings/settings_dialog_values.h"

namespace mirandol {

namespace {

// Strips blanks and tabs at both ends; a text made only of them gives an empty string.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

SettingsDialogValues DialogValuesFrom(const StationSettings& s, const TNorvaCrypt& crypt) {
    SettingsDialogValues v;
    v.soapUrl = s.SoapUrl;
    v.soapPort = std::to_string(s.SoapPort);
    v.qlid = std::to_string(s.Qlid);
    v.pin = crypt.Decrypt(s.PincEncrypted);
    v.useSsl = s.SoapSsl;
    v.deviceType = s.GerType;
    v.printer = s.Standarddrucker;
    v.x = std::to_string(s.XKorrektur);
    v.y = std::to_string(s.YKorrektur);
    v.port = std::to_string(s.DevicePort);
    v.eraseIntensity = std::to_string(s.EraseIntensity);
    v.printIntensity = std::to_string(s.PrintIntensity);
    v.updateUrl = s.UpdateUrl;
    v.updateAuth = s.UpdateAuth;
    v.authUser = s.UpdateAuthUser;
    v.authPass = crypt.Decrypt(s.UpdateAuthPassEncrypted);
    v.filterDate = s.AufTagFiltern;
    return v;
}

bool TakeOverDialogValues(const SettingsDialogValues& v, StationSettings& s, const TNorvaCrypt& crypt) {
    s.SoapUrl = trimmed(v.soapUrl);
    // A port text that is no number gives 80, as does a number outside 0..65535; "x" and "65979"
    // both end at 80.
    s.SoapPort = SoapPortOrDefault(ParseWholeNumber(v.soapPort, 80));
    s.SoapSsl = v.useSsl;
    s.Qlid = ParseWholeNumber(trimmed(v.qlid), 0);
    s.PincEncrypted = crypt.Encrypt(trimmed(v.pin));
    s.XKorrektur = ParseWholeNumber(v.x, 0);
    s.YKorrektur = ParseWholeNumber(v.y, 0);
    s.Standarddrucker = v.printer;
    s.UpdateUrl = v.updateUrl;
    s.UpdateAuth = v.updateAuth;
    s.UpdateAuthUser = v.authUser;
    // Unlike the PIN, the password is enciphered untrimmed, so " pass " keeps its blanks.
    s.UpdateAuthPassEncrypted = crypt.Encrypt(v.authPass);
    s.AufTagFiltern = v.filterDate;
    // Compared before GerType is overwritten; in the other order the result would always be false.
    const bool typeChanged = v.deviceType != s.GerType;
    s.GerType = v.deviceType;
    s.DevicePort = ParseWholeNumber(v.port, 0);
    s.PrintIntensity = ParseWholeNumber(v.printIntensity, 95);
    s.EraseIntensity = ParseWholeNumber(v.eraseIntensity, 100);
    return typeChanged;
}

}  // namespace mirandol
