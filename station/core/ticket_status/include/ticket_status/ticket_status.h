// The status of a ticket, as the guest-card server reports it and the
// sales store keeps it (`stat`), with the names the lists show.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mirandol {

enum TTicketStatus : std::int32_t {
    tsNotDefined = 0,
    tsInProduction = 1,
    tsProduced = 2,
    tsCancelled = 3,
    tsBlocked = 4,
    tsReNewed = 5,
    tsProduceError = 6,
    tsProducedNotCommitted = 7,
};

// Display names of the status codes, indexed by code (UTF-8). Index 0 is the
// empty text.
inline constexpr std::array<std::string_view, 8> TicketStatusNames = {
    "",         "vorbereitet", "produziert",  "storniert",
    "gesperrt", "Karte neu",   "Prod.fehler", "nicht bestätigt"};

// The display name of a code; the empty text for codes outside 0..7.
constexpr std::string_view ticketStatusName(std::int32_t code) {
    return code >= 0 && code < static_cast<std::int32_t>(TicketStatusNames.size())
               ? TicketStatusNames[static_cast<std::size_t>(code)]
               : std::string_view{};
}

}  // namespace mirandol
