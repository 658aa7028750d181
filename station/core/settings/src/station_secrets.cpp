/*
 * Reads the three station keys from the registry, each value replacing its built-in default only
 * when present and not empty.
 */
#include "settings/station_secrets.h"

#include "common/registry.h"

namespace mirandol {

StationSecrets LoadStationSecrets(const common::Registry& registry) {
    StationSecrets secrets;
    auto take = [&](const char* name, std::string& into) {
        if (auto value = registry.readString(kSecretsRegistryKey, name); value && !value->empty())
            into = *value;
    };
    take("CryptKey", secrets.cryptKey);
    take("ReaderSecurityKey1", secrets.readerKey1);
    take("ReaderSecurityKey2", secrets.readerKey2);
    return secrets;
}

}  // namespace mirandol
