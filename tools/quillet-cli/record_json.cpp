/*
 * Converts the server client's records to JSON for quillet-cli and for mirandol-cli's search
 * output. Each field is taken from the member table that fieldsOf gives for the record type, so a
 * field added to that table appears in the output with no change here.
 */
#include "record_json.h"

namespace quilletcli {

using namespace mirandol::server;

namespace {

template <class R>
nlohmann::ordered_json fields(const R& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& field : fieldsOf<R>()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                // DateTime members become ISO text; every other member type goes through
                // nlohmann's own conversion, so each type in a field table must have one.
                if constexpr (std::is_same_v<T, common::DateTime>)
                    out[std::string(field.name)] = (record.*member).Iso();
                else
                    out[std::string(field.name)] = record.*member;
            },
            field.member);
    }
    return out;
}

template <class R>
nlohmann::ordered_json list(const std::vector<R>& rows) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& row : rows) out.push_back(fields(row));
    return out;
}

}  // namespace

// The profile's five parts are stored under fixed short keys, and its three lists become arrays,
// empty when the profile has no entries.
nlohmann::ordered_json toJson(const TProfile& profile) {
    return {{"PKT", fields(profile.contact)},
            {"PGS", fields(profile.settings)},
            {"TCZ", list(profile.cardTypes)},
            {"TCP", list(profile.personCategories)},
            {"TCT", list(profile.prices)}};
}

nlohmann::ordered_json toJson(const TProduceResponse& reply) {
    return {{"rslt", reply.rslt}, {"ticket", fields(reply.ticket)}};
}

nlohmann::ordered_json toJson(const TWhitelistEntryResponse& reply) {
    return fields(reply);
}

nlohmann::ordered_json toJson(const TTIC& info) {
    return fields(info);
}

}  // namespace quilletcli
