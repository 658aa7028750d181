// What the settings dialog shows and hands back, as the texts the operator
// typed, and the rules by which the station takes them over.
#pragma once

#include <string>

#include "settings/norva_crypt.h"
#include "settings/station_settings.h"

namespace mirandol {

struct SettingsDialogValues {
    std::string soapUrl, soapPort, qlid, pin;  // pin in plain text
    bool useSsl = true;
    int deviceType = -1;  // -1: none selected
    std::string printer, x, y;
    std::string port, eraseIntensity, printIntensity;
    std::string updateUrl;
    bool updateAuth = false;
    std::string authUser, authPass;  // authPass in plain text
    bool filterDate = true;
};

// Fills the dialog: the PIN and the update password deciphered.
SettingsDialogValues DialogValuesFrom(const StationSettings& s, const TNorvaCrypt& crypt);

// Takes over the dialog's texts after "&OK". Returns true when the device
// type changed (the device must then be initialised again).
bool TakeOverDialogValues(const SettingsDialogValues& v, StationSettings& s, const TNorvaCrypt& crypt);

}  // namespace mirandol
