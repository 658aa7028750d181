// The issue page of the main window as the station's logic drives it: the
// status panel, the tariff pickers with validity and price, the person-data
// fields and the issue button; also the tariff pickers of the pre-production
// page, which follow the same rules. Everything runs on the window thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "issue/person_fields.h"
#include "issue/tariff.h"

namespace mirandol {

// Colours of the status panel pStatus.
enum class PanelColour {
    ButtonFace,  // neutral
    LightGreen,  // #AAFFA4: produced and confirmed
    Green,       // #008000: produced, the confirmation is pending
    LightRed,    // #FFA4A4: every error
};

class IssuePageView {
  public:
    virtual ~IssuePageView() = default;

    // pStatus: its own text in a colour; its two lines labStatus1 and labStatus2.
    virtual void ShowIssueStatus(const std::string& text, PanelColour colour) = 0;
    virtual void SetIssueStatusLines(const std::string& line1, const std::string& line2) = 0;

    // The card type and person type pickers of a page (cbLiKa and cbReka, or
    // cbLiKaWL and cbReKaWL): their entries and the selected positions
    // (-1: none). Filling or selecting does not count as the operator's change.
    virtual void FillTariffPickers(issue::TariffPage page, const issue::TariffLists& lists,
                                   int cardType, int personType) = 0;
    virtual void SelectTariff(issue::TariffPage page, int cardType, int personType) = 0;
    // lSaison and lPreis.
    virtual void ShowSeasonAndPrice(const std::string& season, const std::string& price) = 0;
    // dtFrom: its date, the latest day it offers, and whether it is enabled.
    virtual void ShowValidFrom(const common::DateTime& date, const common::DateTime& latest,
                               bool enabled) = 0;
    // pFromTime, the caption labValidTo and pTo; greyed texts are drawn in
    // the grey of inactive captions.
    virtual void ShowValidity(const std::string& fromTime, const std::string& caption,
                              const std::string& validTo, bool greyed) = 0;
    // chbDepot "Depotkarte".
    virtual void ShowDeposit(bool checked, bool enabled) = 0;
    // cbSaisonWL (its first entry selected) and btnProd on the pre-production page.
    virtual void ShowSeasonList(const std::vector<issue::SeasonEntry>& seasons,
                                bool productionEnabled) = 0;
    // Whether a card feed is selected in cbGetCard.
    virtual bool CardFeedSelected() = 0;
    // Input focus on the card type picker of the page.
    virtual void FocusCardTypePicker(issue::TariffPage page) = 0;

    // The person-data fields, created once at start-up from their definitions.
    virtual void CreatePersonFields(const std::vector<issue::TMasken>& fields) = 0;
    // A field's value: the text of a text field or editable list, the
    // selected position (decimal) of a list.
    virtual std::string PersonFieldValue(std::size_t index) = 0;
    virtual void FocusPersonField(std::size_t index) = 0;
    // The person-data focus message: when the main window is visible and the
    // issue page shown, the first field gets the focus; with `moveOn` the
    // focus moves on once and the message comes again without it.
    virtual void PostPersonFieldFocus(bool moveOn) = 0;
    // bFreigabe and every person-data control.
    virtual void SetIssueInputEnabled(bool enabled) = 0;

    virtual void Beep() = 0;
    virtual void InfoBox(const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool QuestionBox(const std::string& text) = 0;
    // The status bar's count of sales waiting for their confirmation and of
    // sales produced but not yet written or printed.
    virtual void ShowOpenSales(std::int64_t unconfirmed, std::int64_t unwritten) = 0;
};

}  // namespace mirandol
