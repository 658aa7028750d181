// preproduce: fills the pre-production page as an operator would and
// presses "Vorproduzieren"; one progress line per card on standard error.

#include "command.h"
#include "offered.h"
#include "sale_json.h"
#include "settings/station_settings.h"

namespace mirandolcli {

namespace {

using mirandol::issue::TariffPage;

// Holds the preproduce command's arguments. The count stays as typed text so that the page itself
// judges it as its "Stückzahl" field.
struct Request {
    std::string count, cardType, personType;
    int season = 1;  // position in the season list, from 1
    std::optional<std::string> feed;
    bool autoHopper = false;
};

Request readArguments(ArgReader& args) {
    Request r;
    r.count = args.Required("--count");
    r.cardType = args.Required("--card-type");
    r.personType = args.Required("--person-type");
    if (auto season = args.Value("--season")) {
        const double k = ParseNumber("--season", *season);
        // Only whole numbers from 1 pass: "2" gives 2, while "0", "-1" and "2.5" are usage errors.
        // The upper bound depends on the tariff and is checked after selection.
        if (k < 1 || k != static_cast<int>(k)) throw UsageError("--season: a position from 1: " + *season);
        r.season = static_cast<int>(k);
    }
    r.feed = args.Value("--feed");
    r.autoHopper = args.Flag("--auto-hopper");
    args.Finish();
    return r;
}

// Every failure carries an empty entries array, so the output keeps the same shape as a success.
bool fail(CommandContext& c, const std::string& problem) {
    c.out["error"] = problem;
    c.out["entries"] = nlohmann::ordered_json::array();
    return false;
}

bool run(CommandContext& c) {
    const Request r = readArguments(c.args);
    std::string problem;
    mirandol::Station* started = c.StartLoggedIn(problem);
    if (!started) return fail(c, problem);
    mirandol::Station& station = *started;
    // This is checked before the page is switched or any setting is written.
    if (!station.PreProductionAllowed())
        return fail(c, "pre-production is not allowed for this sales point or device type");
    CliView& view = c.view();
    station.SwitchPage(1);  // "Vorproduktion"
    mirandol::IssuePage& page = station.issuePage();

    auto pickerText = [](const mirandol::issue::PickerEntry& e) { return e.text; };
    const int cardType = PositionOf(page.lists().cardTypes, r.cardType, pickerText);
    if (cardType < 0) return fail(c, "card type not offered: " + r.cardType);
    const int personType = PositionOf(page.lists().personTypes, r.personType, pickerText);
    if (personType < 0) return fail(c, "person type not offered: " + r.personType);

    // cbGetCardChange and chbAutoSlotChangeClick, each written at once.
    mirandol::StationSettings& settings = station.settings();
    if (r.feed) {
        // The feeds are the entries the view last received through ShowCardFeedList. An unknown
        // text fails and lists the offered ones.
        const int feed = PositionOf(view.cardFeeds(), *r.feed, [](const auto& e) { return e.text; });
        if (feed < 0)
            return fail(c, "card feed not offered: " + *r.feed + " (offered: " +
                               ListedTexts(view.cardFeeds(), [](const auto& e) { return e.text; }) + ")");
        view.SelectCardFeed(feed);
        // The position goes into the view, the loaded settings and the settings file alike.
        settings.GetCard = feed;
        mirandol::WriteSettingInt(station.settingsFile(), "Get Card", feed);
    }
    // This is written on every run, so leaving out --auto-hopper stores 0 rather than keeping the
    // earlier value.
    settings.AutoSlotChange = r.autoHopper;
    mirandol::WriteSettingInt(station.settingsFile(), "Auto Slot Change", r.autoHopper ? 1 : 0);

    page.SelectCardType(TariffPage::PreProduction, cardType);
    page.SelectPersonType(TariffPage::PreProduction, personType);
    const auto& seasons = page.seasons();
    // readArguments already ensured at least 1, so only the top is checked here. With two seasons,
    // --season 3 fails and --season 2 selects position 1.
    if (r.season > static_cast<int>(seasons.size()))
        return fail(c, "no season " + std::to_string(r.season) + " for this tariff (seasons: " +
                           ListedTexts(seasons, [](const auto& s) { return s.text; }) + ")");
    view.SelectSeason(r.season - 1);
    view.SetQuantity(r.count);

    mirandol::PreProduction& run = station.preProduction();
    run.btnProdClick();
    // btnProdClick starts the run. RunPreProduction then replays the next-card timer until the run
    // stops it.
    view.RunPreProduction(run);
    // A total of 0 after the run is taken to mean the typed quantity was unusable, for example
    // --count 0.
    if (run.total() == 0) return fail(c, "\"Stückzahl\" is not a whole number above 0: " + r.count);

    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // Stored ids that the whitelist store no longer finds are left out of entries.
    for (const std::int64_t id : run.storedIds())
        if (const auto entry = station.store().FindWhitelistEntry(id)) entries.push_back(WhitelistJson(*entry));
    c.out["produced"] = run.produced();
    c.out["total"] = run.total();
    c.out["entries"] = std::move(entries);
    // Success needs every card: 3 of 5 produced reports produced 3 and total 5 and fails.
    return run.produced() == run.total();
}

}  // namespace

extern const Command kPreproduce{
    "preproduce",
    "preproduce --count N --card-type TEXT --person-type TEXT [--season K] [--feed TEXT] [--auto-hopper]",
    "fills the pre-production page and presses \"Vorproduzieren\" (K: the K-th season, from 1)", run};

}  // namespace mirandolcli
