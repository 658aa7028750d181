// FillTariffLists and cbLiKaChange without their view: which entries the
// pickers offer, which price row applies on the start day, and what the
// validity and price panels show.
#include "issue/tariff.h"

#include <algorithm>
#include <cctype>

#include "common/text_order.h"
#include "issue/texts.h"

namespace mirandol::issue {

namespace {

using common::DateTime;

// The scan's start values: serial day 99999 and serial day 0.
const DateTime kNoEarliest = common::AddDays(DateTime{}, 99999);
// Together with kNoEarliest, this marks a scan that included no row: include() always moves both
// bounds off these values.
const DateTime kNoLatest = DateTime{};

// ASCII comparison without regard to case through tolower, so "cbReKaWL" also starts with "cbreka"
// and counts as a person-type change.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string seasonText(const server::TTCT& row) {
    return FormatDay(row.fdat) + " - " + FormatDay(row.tdat);
}

// Collects the earliest fdat and latest tdat of the included rows; these are the range the start
// day is pulled into.
struct Scan {
    DateTime earliest = kNoEarliest, latest = kNoLatest;
    void include(const server::TTCT& row) {
        earliest = std::min(earliest, row.fdat);
        latest = std::max(latest, row.tdat);
    }
};

// Maps a number to its picker position through each entry's profile row; the result is -1 when the
// picker does not list that number.
int positionOf(const std::vector<PickerEntry>& list, const auto& rows, auto number, auto field) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (rows[list[i].row].*field == number) return static_cast<int>(i);
    return -1;
}

// Step 4: no price row for the pair. The picker that did not change follows
// the first price row of the one that did.
void switchPartner(const server::TProfile& p, const TariffLists& lists, std::string_view sender,
                   int32_t& tznr, int32_t& tpnr, TariffChoice& choice, Scan& scan) {
    // Any other sender, including an empty one and "dtFrom", counts as a card-type change, so the
    // person type follows.
    const bool personChanged = startsWithNoCase(sender, "cbreka");
    bool first = true;
    for (const server::TTCT& row : p.prices) {
        // The scan includes every row of the changed side's number, whatever its partner, not only
        // the rows of the new pair. With no such row, the pickers stay unchanged and the scan
        // keeps its sentinels.
        if (personChanged ? row.tpnr != tpnr : row.tznr != tznr) continue;
        if (first) {
            first = false;
            if (personChanged) {
                tznr = row.tznr;
                choice.cardType = positionOf(lists.cardTypes, p.cardTypes, tznr, &server::TTCZ::tznr);
            } else {
                tpnr = row.tpnr;
                choice.personType =
                    positionOf(lists.personTypes, p.personCategories, tpnr, &server::TTCP::tpnr);
            }
        }
        scan.include(row);
    }
}

// Step 5: the start day, pulled into the seasons of the pair.
DateTime startDay(const Scan& scan, const DateTime& now, TariffChoice& choice) {
    const DateTime today = now.Date();
    const DateTime d = choice.validFrom.Date();
    if (d == today && scan.earliest <= now && now <= scan.latest) return today;
    if (d != today && scan.earliest <= d && d <= scan.latest) return d;
    choice.validFrom = d > scan.latest ? scan.latest : scan.earliest;
    return choice.validFrom.Date();
}

// The validity end shown for the selected row. A card type without a day
// count lasts its season, as a deposit card does.
DateTime validTo(const server::TTCT& row, const server::TTCZ* cardType, const DateTime& start,
                 bool deposit) {
    // With guld 30 and a start at midnight on day D, the end is 23:59:59 on day D+29.
    if (deposit || !cardType || cardType->guld <= 0) return row.tdat;
    return common::AddSeconds(common::AddDays(start, cardType->guld), -1);
}

}  // namespace

TariffLists BuildTariffLists(const server::TProfile& p) {
    TariffLists lists;
    // A type is offered only when at least one price row names its number.
    auto hasPrice = [&](auto pred) { return std::any_of(p.prices.begin(), p.prices.end(), pred); };
    for (std::size_t i = 0; i < p.cardTypes.size(); ++i)
        if (hasPrice([&](const server::TTCT& t) { return t.tznr == p.cardTypes[i].tznr; }))
            lists.cardTypes.push_back({p.cardTypes[i].tzbz, i});
    std::stable_sort(lists.cardTypes.begin(), lists.cardTypes.end(), [&](auto& a, auto& b) {
        const server::TTCZ &x = p.cardTypes[a.row], &y = p.cardTypes[b.row];
        // Sorts by days of validity, then by number; stable_sort keeps profile order only among
        // entries with equal numbers.
        return x.guld != y.guld ? x.guld < y.guld : x.tznr < y.tznr;
    });
    for (std::size_t i = 0; i < p.personCategories.size(); ++i)
        if (hasPrice([&](const server::TTCT& t) { return t.tpnr == p.personCategories[i].tpnr; }))
            lists.personTypes.push_back({p.personCategories[i].tpbz, i});
    std::stable_sort(lists.personTypes.begin(), lists.personTypes.end(),
                     [](auto& a, auto& b) { return common::TextLess(a.text, b.text); });
    return lists;
}

TariffDisplay ComputeTariff(const server::TProfile& p, const TariffLists& lists, TariffPage page,
                            std::string_view sender, const TariffChoice& choice,
                            const DateTime& now) {
    TariffDisplay out;
    out.choice = choice;
    TariffChoice& c = out.choice;
    auto valid = [](int pos, std::size_t size) { return pos >= 0 && std::size_t(pos) < size; };
    // An out-of-range position returns selection false, with choice copied through unchanged and
    // every other field at its default.
    if (!valid(c.cardType, lists.cardTypes.size()) || !valid(c.personType, lists.personTypes.size()))
        return out;
    out.selection = true;

    int32_t tznr = p.cardTypes[lists.cardTypes[size_t(c.cardType)].row].tznr;
    int32_t tpnr = p.personCategories[lists.personTypes[size_t(c.personType)].row].tpnr;
    Scan scan;
    for (const server::TTCT& row : p.prices)
        if (row.tznr == tznr && row.tpnr == tpnr) scan.include(row);
    // Both sentinels are still in place only when no row matched the pair, which is the one case
    // in which a partner picker is switched.
    if (scan.earliest == kNoEarliest && scan.latest == kNoLatest)
        switchPartner(p, lists, sender, tznr, tpnr, c, scan);

    const bool issuePage = page == TariffPage::Issue;
    if (issuePage) {
        // Falls back to today when no row was found even after the switch.
        out.validFromMax = scan.latest == kNoLatest ? now.Date() : scan.latest;
        out.start = startDay(scan, now, c);
        out.fromTime = FormatTime(out.start);
    } else {
        // The pre-production page starts today and gets no row, price or validity; only its season
        // list is filled.
        out.start = now.Date();
    }

    const server::TTCZ* cardType = nullptr;
    for (const server::TTCZ& t : p.cardTypes)
        if (t.tznr == tznr) cardType = &t;
    for (std::size_t i = 0; i < p.prices.size(); ++i) {
        const server::TTCT& row = p.prices[i];
        if (row.tznr != tznr || row.tpnr != tpnr) continue;
        out.seasons.push_back({seasonText(row), row.lfdn});
        // Every row of the pair is listed as a season, but on the issue page only the first row
        // whose season holds the start is applied.
        if (!issuePage || out.row || out.start < row.fdat || row.tdat < out.start) continue;
        out.row = i;
        out.lfdn = row.lfdn;
        out.season = seasonText(row);
        // Seven characters wide with two decimals: 12.5 becomes "  12.50".
        out.price = Format("%7.2f", row.prei);
        // A row that does not allow deposit clears the deposit choice, so both the validity end
        // and its caption use the cleared flag.
        if (row.flag != 1) c.deposit = false;
        out.depositEnabled = row.flag == 1;
        out.validTo = FormatDayTime(validTo(row, cardType, out.start, c.deposit));
    }
    if (issuePage) out.validToCaption = c.deposit ? "Gültig bis max." : "Gültig bis";
    return out;
}

std::optional<std::size_t> FindPriceRow(const server::TProfile& p, int32_t tznr, int32_t tpnr,
                                        const DateTime& day) {
    for (std::size_t i = 0; i < p.prices.size(); ++i) {
        const server::TTCT& row = p.prices[i];
        // Both season ends are inclusive, and whole DateTime values are compared, time of day
        // included.
        if (row.tznr == tznr && row.tpnr == tpnr && row.fdat <= day && day <= row.tdat) return i;
    }
    return std::nullopt;
}

}  // namespace mirandol::issue
