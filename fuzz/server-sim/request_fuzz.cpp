// Request bodies and profile files for server-sim: the first byte picks
// the parser. A request that parses runs through the guest-card service
// with a small profile; nothing may crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "guest_card_service.h"
#include "profile.h"
#include "soap_message.h"
#include "ticket_store.h"

namespace {

// Holds a member section, pipe-separated tables under a header row, a ticket row and a layout
// section, so that a request which parses finds data for the service to work on.
const char kProfile[] =
    "[member]\nqlid = 10234\npinc = 8352\napid = 10\ngsnr = 1234\n"
    "[PGS]\nopos = 1\n"
    "[TCZ]\ntznr | tzbz | guld\n1 | Tageskarte | 1\n5 | Saison | 0\n"
    "[TCP]\ntpnr | tpbz\n1 | Erwachsener\n"
    "[TCT]\ntznr | tpnr | lfdn | flag | fdat | tdat | prei\n"
    "1 | 1 | 1 | 0 | 2000-01-01 | 2099-12-31T23:59:59 | 12.50\n"
    "5 | 1 | 2 | 1 | 2000-01-01 | 2099-12-31T23:59:59 | 500.00\n"
    "[TICKETS]\nsrnr | vmnr | tznr | tpnr | stat | chid | dtsn\n4711 | 10234 | 1 | 1 | 2 | 6 | AB\n"
    "[imrf]\nmask = 3\nlayout = 12/4, 28/3, 16/18\nset 12 = tpnr\nset 16 = serial\n";

// Store, service and presets are built once, on the first call, and shared by every later run, so
// whatever a request changes in them stays for the next inputs.
serversim::GuestCardService& service() {
    static serversim::TicketStore store(1, 1);
    static serversim::GuestCardService instance(
        serversim::parseProfile(kProfile, "fuzz", serversim::DateTime{2026, 12, 12, 0, 0, 0}),
        store);
    // The comma expression makes loadPresets run once as part of the static's initialization;
    // presets itself only ever holds true.
    static bool presets = (instance.loadPresets(), true);
    (void)presets;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Byte 0 only picks the parser: bit 0 set goes to the profile parser, clear to the request
    // parser, and a one-byte input gives empty text.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        try {
            // The parsed profile is dropped; a ProfileError counts as a normal refusal.
            serversim::parseProfile(text, "fuzz", serversim::DateTime{2026, 12, 12, 0, 0, 0});
        } catch (const serversim::ProfileError&) {
        }
        return 0;
    }
    // A RequestError from parsing or handling is an expected outcome; any other exception reaches
    // the fuzzer.
    try {
        serversim::SoapRequest request = serversim::parseRequest(text);
        service().handle(request);
    } catch (const serversim::RequestError&) {
    }
    return 0;
}
