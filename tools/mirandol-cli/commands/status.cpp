// status: what the station shows when the operator starts it.
#include "command.h"
#include "sale_json.h"
#include "settings/station_settings.h"
#include "store/open_sales.h"
#include "store/produce_journal.h"
#include "store/status_journal.h"

namespace mirandolcli {

namespace {

// The status bar's second panel without its "Status: " caption.
std::string deviceState(const std::string& statusBar) {
    // Only a leading caption is removed; text without it passes through unchanged, so an empty
    // status bar gives an empty state.
    constexpr std::string_view caption = "Status: ";
    return statusBar.starts_with(caption) ? statusBar.substr(caption.size()) : statusBar;
}

// A failed start does not end this command: login, location, device and open-sale counts are still
// printed, only the two journal lists stay empty, and the result is false.
bool run(CommandContext& c) {
    c.args.Finish();
    const bool started = c.StartStation();
    if (started) c.ActivateStation();
    mirandol::Station& station = c.station().station();
    const CliView& view = c.view();
    c.out["logged_in"] = station.loggedIn();
    c.out["member"] = station.settings().Qlid;
    // Without a server client the location is an empty string, not null.
    c.out["location"] = station.soap() ? station.soap()->Profile().contact.name : std::string();
    c.out["device_type"] = view.deviceTypeName();
    c.out["device_state"] = deviceState(view.statusBarText());
    c.out["device_version"] = view.deviceVersion();
    // When the open sales cannot be counted, both counts print as 0 and the command reports false,
    // so a 0 here is only meaningful when ok is true.
    const auto counts = store::CountOpenSales(station.store(), station.settings().Qlid);
    c.out["unconfirmed"] = counts ? counts->unconfirmed : 0;
    c.out["unwritten"] = counts ? counts->unwritten : 0;
    // Produce requests whose sale never reached the store (shown at start,
    // settled with --yes).
    nlohmann::ordered_json requests = nlohmann::ordered_json::array();
    // Each pending produce request is listed with its request id, the time it was sent and the
    // sale fields it carried, with dates as ISO text.
    if (started)
        for (const store::ProduceRequest& r :
             station.issuePage().journal().Pending(station.settings().Qlid))
            requests.push_back({{"id", r.id}, {"sent", r.sent.Iso()}, {"tznr", r.tznr},
                                {"tpnr", r.tpnr}, {"lika", r.lika}, {"reka", r.reka},
                                {"akad", r.akad}, {"vorn", r.vorn}, {"nacn", r.nacn},
                                {"fdat", r.fdat.Iso()}, {"chid", r.chid}, {"kcnr", r.kcnr},
                                {"renews", r.renews}, {"srnr", r.srnr}});
    c.out["produce_requests"] = requests;
    // Status changes whose outcome the server could not confirm yet.
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    // Status changes are read from the maintenance journal, not the issue page's journal, and only
    // for the station's own Qlid.
    if (started)
        for (const store::StatusRequest& r :
             station.maintenance().journal().Pending(station.settings().Qlid))
            changes.push_back({{"id", r.id}, {"sent", r.sent.Iso()}, {"sale", r.sale},
                               {"srnr", r.srnr}, {"stat", r.stat}, {"chid", r.chid},
                               {"kcnr", r.kcnr}});
    c.out["status_requests"] = changes;
    // True only when the station started, is logged in and the open sales could be counted.
    return started && station.loggedIn() && counts.has_value();
}

}  // namespace

extern const Command kStatus{"status", "status",
                             "starts the station: login, device, open sales", run};

}  // namespace mirandolcli
