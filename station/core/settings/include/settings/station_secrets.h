// Keys the station needs but does not keep in its settings file: the key
// text of the stored-secret cipher and the two security keys handed to a
// reader. They live in the registry stand-in (machine-wide file first
// overridable per user) under "SOFTWARE\Norvale\Mirandol"; absent values
// take the built-in defaults, so a station that sets nothing behaves as
// before.
#pragma once

#include <string>

namespace common {
class Registry;
}

namespace mirandol {

inline constexpr const char* kSecretsRegistryKey = "SOFTWARE\\Norvale\\Mirandol";

struct StationSecrets {
    std::string cryptKey = "Wexo Trabund";     // value "CryptKey"
    std::string readerKey1 = "7A9B5E6D48";     // value "ReaderSecurityKey1"
    std::string readerKey2 = "4D8E27B9C6";     // value "ReaderSecurityKey2"
};

StationSecrets LoadStationSecrets(const common::Registry& registry);

}  // namespace mirandol
