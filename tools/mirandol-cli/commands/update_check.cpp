// update-check: logs in, which starts the software update check, and lets
// it run to its end: downloads, verification, data files put into place.
// Then, as when the station is closed, a waiting program or library update
// is offered (answered by --yes). Adds the listed files with their state.
#include "command.h"

namespace mirandolcli {

namespace {

// Each wait of the check is bounded by the transport's own limits; this
// only keeps a broken check from holding the command for ever.
constexpr std::chrono::minutes kLongestWait{10};

bool run(CommandContext& c) {
    c.args.Finish();
    if (!c.StartStation()) return false;
    c.view().ReportUpdates(true);
    c.ActivateStation();
    mirandol::Station& station = c.station().station();
    mirandol::SoftwareUpdate& updates = station.updates();
    const bool ended = station.loggedIn() && c.view().RunUpdates(updates, kLongestWait);
    const mirandol::UpdatePicture result = c.view().updatePicture();
    if (ended) updates.FormCloseQuery();

    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const auto& file : updates.FileReport())
        files.push_back({{"name", file.filename}, {"state", UpdateFileStateName(file.state)}});
    c.out["files"] = files;
    return ended && (result == mirandol::UpdatePicture::UpToDate ||
                     result == mirandol::UpdatePicture::UpdateOk);
}

}  // namespace

extern const Command kUpdateCheck{"update-check", "update-check",
                                  "logs in and lets the software update check run to its end", run};

}  // namespace mirandolcli
