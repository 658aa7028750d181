// What the main window shows of the login profile: caption, the buttons that
// depend on the device type, the pre-production card-feed list and the page.
#include <cstdio>

#include "station/station.h"

namespace mirandol {

// Lists the card feeds that a device type offers, in display order. For gtInkoraMax, a position in
// this list is what settings_.GetCard selects. With hoppers 3 that list has five entries; with 1
// or fewer it has three. Device types not named here get an empty list, and then
// RefreshProfileView shows no feed list at all.
std::vector<StationView::CardFeedEntry> CardFeedList(int deviceType, int hoppers) {
    switch (deviceType) {
        case gtReadomatV2i:
            return {{"Interne Antenne", cfInternal}, {"Externe Antenne", cfExternalAntenna}};
        case gtInkoraLiteOpos:
            return {{"Interner Slot", cfInternal}, {"Externe Antenne", cfExternalAntenna}};
        case gtReadomatGate:
            return {{"Interne Antenne", cfInternal}};
        case gtInkoraMax: {
            std::vector<StationView::CardFeedEntry> list{{"Manuelle Handzufuhr", cfManual},
                                                         {"Externe Antenne", cfExternalAntenna},
                                                         {"Schacht 1", cfHopper1}};
            if (hoppers > 1) list.push_back({"Schacht 2", cfHopper2});
            if (hoppers > 2) list.push_back({"Schacht 3", cfHopper3});
            return list;
        }
        default:
            return {};
    }
}

// Rebuilds the caption, the buttons, the feed list and the shown page from settings_ and the SOAP
// profile. When fillLists is true, the tariff lists are refilled last, after the page has been
// chosen.
void Station::RefreshProfileView(bool fillLists) {
    const int type = settings_.GerType;
    char caption[512];
    // Without a SOAP session, the caption ends in an empty member name.
    const std::string member = soap_ ? soap_->Profile().contact.name : std::string();
    std::snprintf(caption, sizeof caption, "Norvale Mirandol - Quillet ID: %d - %s", settings_.Qlid,
                  member.c_str());
    view_.SetCaption(caption);

    const bool preProduction = PreProductionAllowed();
    view_.ShowProfileButtons(preProduction, type != gtWindowsPrinter);

    if (preProduction) {
        const auto feeds = CardFeedList(type, hopperCount_);
        if (!feeds.empty()) {
            int selected = 0;
            std::optional<bool> autoSlot;
            // Only gtInkoraMax keeps a chosen feed and the automatic slot change. A GetCard
            // outside the list falls back to index 2, "Schacht 1". For example, GetCard 4 with one
            // hopper gives three entries, so the choice becomes 2. Other types pass autoSlot
            // empty.
            if (type == gtInkoraMax) {
                const bool selectable =
                    settings_.GetCard >= 0 && settings_.GetCard < static_cast<int>(feeds.size());
                selected = selectable ? settings_.GetCard : 2;
                autoSlot = settings_.AutoSlotChange;
            }
            view_.ShowCardFeedList(feeds, selected, autoSlot,
                                   type == gtInkoraMax && hopperCount_ > 1);
        }
    }

    // The page follows "Ansicht" only while pre-production is allowed.
    if (preProduction && settings_.Ansicht == 1) {
        view_.ShowPage(1);
        issuePage_->SetShownPage(issue::TariffPage::PreProduction);
    } else {
        // This branch also resets a stored Ansicht of 1 to 0 in both settings_ and the file once
        // pre-production is no longer allowed.
        view_.ShowPage(0);
        issuePage_->SetShownPage(issue::TariffPage::Issue);
        settings_.Ansicht = 0;
        WriteSettingInt(settingsFile(), "Ansicht", 0);
    }
    if (fillLists) issuePage_->FillTariffLists();
}

// Pre-production needs a SOAP session whose profile has opos 1, on any device type except
// gtWindowsPrinter.
bool Station::PreProductionAllowed() const {
    return soap_ && soap_->Profile().settings.opos == 1 && settings_.GerType != gtWindowsPrinter;
}

void Station::SwitchPage(int page) {
    // A request for page 1 without permission changes nothing. Any page other than 1 becomes 0.
    if (page == 1 && !PreProductionAllowed()) return;
    settings_.Ansicht = page == 1 ? 1 : 0;
    view_.ShowPage(settings_.Ansicht);
    WriteSettingInt(settingsFile(), "Ansicht", settings_.Ansicht);
    issuePage_->SetShownPage(settings_.Ansicht == 1 ? issue::TariffPage::PreProduction
                                                    : issue::TariffPage::Issue);
    // Runs after SetShownPage, so cbLiKaChange already sees the new page.
    issuePage_->cbLiKaChange({});
}

}  // namespace mirandol
