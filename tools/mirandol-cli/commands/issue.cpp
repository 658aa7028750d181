// issue: fills the issue page as an operator would and presses
// "Karte ausstellen".
#include <algorithm>

#include "command.h"
#include "offered.h"
#include "sale_json.h"

namespace mirandolcli {

namespace {

using mirandol::issue::FieldKind;
using mirandol::issue::PickerEntry;
using mirandol::issue::TariffPage;

// Holds the issue command's arguments, read in full before the station starts. The from date stays
// empty when --from is absent.
struct Request {
    std::string cardType, personType;
    std::optional<Day> from;
    bool deposit = false;
    std::vector<std::pair<std::string, std::string>> fields;  // variable, value
};

Request readArguments(ArgReader& args) {
    Request r;
    r.cardType = args.Required("--card-type");
    r.personType = args.Required("--person-type");
    if (auto from = args.Value("--from")) r.from = ParseDay("--from", *from);
    r.deposit = args.Flag("--deposit");
    for (const std::string& field : args.Values("--field")) {
        const auto eq = field.find('=');
        // The field is split at the first "=": "name=a=b" gives variable "name" and value "a=b",
        // and "name=" gives an empty value. "=x" or a bare "name" is a usage error.
        if (eq == std::string::npos || eq == 0) throw UsageError("--field: expected VARIABLE=VALUE: " + field);
        r.fields.emplace_back(field.substr(0, eq), field.substr(eq + 1));
    }
    args.Finish();
    return r;
}

// What typing `value` into the field leaves there: text through the input
// rules; for a list, the item of that text (or position).
std::optional<std::string> typedValue(const mirandol::issue::TMasken& def, const std::string& value) {
    // Text fields and editable lists take the value as the field's input rules leave it. Every
    // other kind must name an item.
    if (def.kind == FieldKind::Text || def.kind == FieldKind::EditableList)
        return mirandol::issue::TypeIntoField(def, value);
    // Each item is tried by its text, then by its position. With items "Herr", "Frau", both "Frau"
    // and "1" give "1". A value matching no item gives none.
    for (std::size_t i = 0; i < def.items.size(); ++i)
        if (def.items[i] == value || std::to_string(i) == value) return std::to_string(i);
    return std::nullopt;
}

bool fail(CommandContext& c, const std::string& problem) {
    c.out["error"] = problem;
    c.out["sale"] = nullptr;
    return false;
}

bool run(CommandContext& c) {
    const Request r = readArguments(c.args);
    std::string problem;
    mirandol::Station* started = c.StartLoggedIn(problem);
    if (!started) return fail(c, problem);
    mirandol::Station& station = *started;
    mirandol::IssuePage& page = station.issuePage();

    const auto pickerText = [](const PickerEntry& e) { return e.text; };
    // Card and person types are matched by exact picker text. Both are looked up before either is
    // selected, so an unknown person type changes nothing on the page.
    const int cardType = PositionOf(page.lists().cardTypes, r.cardType, pickerText);
    if (cardType < 0) return fail(c, "card type not offered: " + r.cardType);
    const int personType = PositionOf(page.lists().personTypes, r.personType, pickerText);
    if (personType < 0) return fail(c, "person type not offered: " + r.personType);
    page.SelectCardType(TariffPage::Issue, cardType);
    page.SelectPersonType(TariffPage::Issue, personType);
    // The day is passed at midnight through the same handler as the date picker.
    if (r.from) page.dtFromChange(common::DateTime{r.from->year, r.from->month, r.from->day, 0, 0, 0});
    if (r.deposit) {
        // depositEnabled holds what the page last passed to ShowDeposit, so this check comes after
        // the tariff pickers and the date.
        if (!c.view().depositEnabled()) return fail(c, "\"Depotkarte\" is not offered for this tariff");
        page.chbDepotClick(true);
    }
    const auto& defs = page.personFields();
    for (const auto& [variable, value] : r.fields) {
        const auto def = std::find_if(defs.begin(), defs.end(), [&](auto& d) { return d.variable == variable; });
        if (def == defs.end()) return fail(c, "no person-data field " + variable);
        const auto typed = typedValue(*def, value);
        if (!typed) return fail(c, variable + ": no such item: " + value);
        // The field's position in personFields is the key PersonFieldValue later reads. Values are
        // typed after the pickers because the view's CreatePersonFields rewrites every key it
        // creates.
        c.view().SetPersonField(static_cast<std::size_t>(def - defs.begin()), *typed);
    }
    if (!c.view().issueEnabled()) return fail(c, "\"Karte ausstellen\" is disabled: no tariff for that day");

    // Only a changed, non-negative last sale id counts as a new sale. A press that stores nothing
    // leaves "sale" null and the command failed.
    const int64_t before = page.lastSaleId();
    page.bFreigabeClick();
    const int64_t id = page.lastSaleId();
    const auto sale = id != before && id >= 0 ? station.store().FindSaleById(id) : std::nullopt;
    c.out["sale"] = sale ? nlohmann::ordered_json(SaleJson(*sale)) : nlohmann::ordered_json();
    // Sold: written or printed, confirmed or to be confirmed at the next login.
    return sale && (sale->stat == store::tsProduced || sale->stat == store::tsProducedNotCommitted);
}

}  // namespace

extern const Command kIssue{
    "issue",
    "issue --card-type TEXT --person-type TEXT [--from YYYY-MM-DD] [--deposit] [--field VARIABLE=VALUE ...]",
    "fills the issue page and presses \"Karte ausstellen\"", run};

}  // namespace mirandolcli
