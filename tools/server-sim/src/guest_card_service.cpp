/*
 * Answers the guest-card stations' SOAP operations from one profile and a shared TicketStore.
 * handle() checks the member number and PIN, picks the operation and runs it under the service
 * mutex. Field readers and operation checks throw Refused, which handle() turns into an rslt
 * refusal reply. Sales and replacement cards end the same way: store the ticket, set status 1,
 * claim a whitelist entry, fill carrier data, index its codes and save. forceStatus and
 * loadPresets take the same mutex for control-side changes and preset tickets.
 */
#include "guest_card_service.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "track_image.h"
#include "wire_text.h"

namespace serversim {

namespace {

constexpr const char* kStartupReply = "qlPaycardStartupResult";
constexpr const char* kProduceReply = "qlPaycardProduceResult";
constexpr const char* kWhitelistReply = "qlWhitelistResult";
constexpr const char* kStatusReply = "qlPaycardSetStatusResult";
constexpr const char* kInfoReply = "qlTicketInfoResult";

// A refusal found while checking a request; turned into an rslt reply.
struct Refused {
    int rslt;
    std::string info;
};

// Output longer than the 512-byte buffer is cut off by snprintf.
std::string format(const char* pattern, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern, args...);
    return buf;
}

// The whole text must parse: "42" gives true, while "", "+42", " 42" and "42a" give false.
bool toInt(const std::string& text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

class Fields {
  public:
    explicit Fields(const SoapRequest& r) : r_(r) {}

    bool has(const char* name) const { return r_.child(name) != nullptr; }

    // A missing field takes the fallback when one is given and is refused otherwise. A field that
    // is present but not a number is refused even when a fallback exists.
    int integer(const char* name, std::optional<int> fallback = std::nullopt) const {
        const std::string* text = r_.child(name);
        if (!text) {
            if (fallback) return *fallback;
            throw Refused{kBadRequest, format("Ungültige Anfrage: Feld %s fehlt", name)};
        }
        int v = 0;
        if (!toInt(*text, v))
            throw Refused{kBadRequest, format("Ungültige Anfrage: Feld %s ist keine Zahl", name)};
        return v;
    }

    // There is no fallback, so a missing price is always a refusal; "12.50" gives 12.5.
    double decimal(const char* name) const {
        const std::string* text = r_.child(name);
        if (!text) throw Refused{kBadRequest, format("Ungültige Anfrage: Feld %s fehlt", name)};
        double v = 0;
        auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
        if (text->empty() || ec != std::errc() || p != text->data() + text->size())
            throw Refused{kBadRequest, format("Ungültige Anfrage: Feld %s ist keine Zahl", name)};
        return v;
    }

    // Text values carry the stations' second escaping layer.
    std::string text(const char* name) const {
        // A missing text field reads as an empty string and is never refused.
        const std::string* text = r_.child(name);
        return text ? protocolUnescape(*text) : std::string();
    }

    DateTime date(const char* name) const {
        const std::string* text = r_.child(name);
        if (!text) throw Refused{kBadRequest, format("Ungültige Anfrage: Feld %s fehlt", name)};
        auto d = parseDateTime(*text);
        if (!d) throw Refused{kBadRequest, format("Ungültige Anfrage: Datum %s ungültig", name)};
        return *d;
    }

  private:
    const SoapRequest& r_;
};

// A member number that is not a number counts as 0.
int memberOf(const SoapRequest& r) {
    int qlid = 0;
    return toInt(r.qlid, qlid) ? qlid : 0;
}

void writeTicket(ReplyWriter& w, const Ticket& t) {
    w.raw("<ticket>");
    w.value("hotl", t.hotl).value("lika", t.lika).value("reka", t.reka).value("akad", t.akad);
    w.value("vorn", t.vorn).value("nacn", t.nacn).value("imaq", t.imaq).value("bpbz", t.bpbz);
    w.value("mdid", t.mdid).value("imbc", t.imbc).value("imrf", t.imrf);
    w.value("fdat", t.fdat.wire())
        .value("tdat", t.tdat.wire())
        .value("prei", formatDecimal(t.prei));
    w.value("apid", t.apid).value("gsnr", t.gsnr).value("kanr", t.kanr).value("srnr", t.lfnr);
    w.raw("</ticket>");
}

// Every status change stamps dat2 and appends a history entry; callers that need dat2 equal to
// dat1 set it afterwards.
void recordStatus(Ticket& t, int stat) {
    t.stat = stat;
    t.dat2 = nowLocal();
    t.history.push_back({stat, t.dat2});
}

// Which status a ticket may move to from where it stands. Repeating the
// current status is allowed, so a station may re-send a confirmation.
bool statusChangeAllowed(int from, int to) {
    // A ticket at 1 may move to 2, 3 or 7 but not to 4. From 3 (storniert), and from any status
    // other than 1, 2, 4 or 7, every change is refused.
    switch (to) {
        case 2:
            return from == 1 || from == 2 || from == 4 || from == 7;
        case 3:
            return from == 1 || from == 2 || from == 4 || from == 7;
        case 4:
            return from == 2 || from == 4 || from == 7;
        case 7:
            return from == 1 || from == 7;
        default:
            return false;
    }
}

}  // namespace

const char* statusName(int stat) {
    static const char* kNames[] = {"",         "vorbereitet", "produziert",  "storniert",
                                   "gesperrt", "Karte neu",   "Prod.fehler", "nicht bestätigt"};
    // Indexes 0 to 7 map to the table; any other value, negative ones included, gives "unbekannt".
    return stat >= 0 && stat <= 7 ? kNames[stat] : "unbekannt";
}

std::string operationName(const SoapRequest& r) {
    if (r.element == "qlPaycardStartup") return "startup";
    // A produce element with tznr, or without srnr, is a sale; one with srnr and no tznr asks for
    // a new card for that ticket.
    if (r.element == "qlPaycardProduce")
        return r.child("tznr") || !r.child("srnr") ? "produce" : "newcard";
    if (r.element == "qlWhitelistEntry") return "whitelist";
    if (r.element == "qlPaycardStatus") return "status";
    if (r.element == "qlTicketInfo") return "ticketinfo";
    return "unknown";
}

std::string replyElementFor(const std::string& element, bool) {
    if (element == "qlPaycardStartup") return kStartupReply;
    if (element == "qlPaycardProduce") return kProduceReply;
    if (element == "qlWhitelistEntry") return kWhitelistReply;
    if (element == "qlPaycardStatus") return kStatusReply;
    if (element == "qlTicketInfo") return kInfoReply;
    // Unknown elements get an empty reply element name.
    return {};
}

GuestCardService::GuestCardService(Profile profile, TicketStore& store)
    : profile_(std::move(profile)), store_(store) {}

std::string GuestCardService::handle(const SoapRequest& r) {
    // Worked out before any check, so a member or PIN refusal still uses the matching reply
    // element.
    std::string replyElement = replyElementFor(r.element, false);
    std::lock_guard lock(mutex_);
    try {
        int qlid = memberOf(r);
        if (qlid != profile_.qlid)
            throw Refused{kUnknownMember, format("Mitglied %s ist unbekannt", r.qlid.c_str())};
        // The PIN is accepted either as sent or after removing the stations' second escaping
        // layer.
        if (r.pinc != profile_.pinc && protocolUnescape(r.pinc) != profile_.pinc)
            throw Refused{kWrongPin, "PIN ist falsch"};
        std::string op = operationName(r);
        if (op == "startup") return startup();
        if (op == "produce") return produce(r);
        if (op == "newcard") return newCard(r);
        if (op == "whitelist") return whitelist(r);
        if (op == "status") return setStatus(r);
        // Every other operation name, "unknown" included, is answered as a ticket-info request.
        return ticketInfo(r);
    } catch (const Refused& refusal) {
        return refusalReply(replyElement, refusal.rslt, refusal.info);
    }
}

std::string GuestCardService::startup() {
    ReplyWriter w(kStartupReply);
    w.value("rslt", 0);
    // PKT and PGS are single-row tables. TCZ, TCP and TCT list every card type, category and price
    // row of the profile.
    w.raw(tableMarkup("PKT", {profile_.pkt}));
    w.raw(tableMarkup("PGS", {profile_.pgs}));
    std::vector<WireRow> rows;
    for (const auto& t : profile_.cardTypes) rows.push_back(wireRow(t));
    w.raw(tableMarkup("TCZ", rows));
    rows.clear();
    for (const auto& t : profile_.categories) rows.push_back(wireRow(t));
    w.raw(tableMarkup("TCP", rows));
    rows.clear();
    for (const auto& t : profile_.prices) rows.push_back(wireRow(t));
    w.raw(tableMarkup("TCT", rows));
    return w.finish();
}

std::string GuestCardService::produce(const SoapRequest& r) {
    Fields f(r);
    Ticket t;
    t.tznr = f.integer("tznr");
    t.tpnr = f.integer("tpnr");
    t.prei = f.decimal("prei");
    t.pmod = f.integer("pmod", 0);
    t.gesc = f.integer("gesc", 0);
    t.akad = f.text("akad");
    t.vorn = f.text("vorn");
    t.nacn = f.text("nacn");
    t.fdat = f.date("fdat");
    // depf defaults to -1. chid defaults to 12, which this code treats as "no data carrier", so
    // dtsn and ckwl are read only for other carriers.
    t.depf = f.integer("depf", -1);
    t.chid = f.integer("chid", 12);
    if (t.chid != 12) {
        if (!f.has("dtsn")) throw Refused{kBadRequest, "Ungültige Anfrage: Feld dtsn fehlt"};
        t.dtsn = f.text("dtsn");
        t.ckwl = f.integer("ckwl", 0) != 0;
    }

    // The card type, the person category and at least one price row for the pair must all exist;
    // otherwise the request is refused with kBadCombination.
    const CardType* cardType = profile_.cardType(t.tznr);
    const PersonCategory* category = profile_.category(t.tpnr);
    std::vector<const PriceRow*> rows;
    for (const auto& p : profile_.prices)
        if (p.tznr == t.tznr && p.tpnr == t.tpnr) rows.push_back(&p);
    if (!cardType || !category || rows.empty())
        throw Refused{kBadCombination, format("Ungültige Kartenkombination %d/%d", t.tznr, t.tpnr)};

    const DateTime day = t.fdat.dateOnly();
    const PriceRow* row = nullptr;
    // Rows are tried in profile order. A deposit sale takes the row whose lfdn equals depf,
    // whatever the season. Any other sale takes the first row whose season covers the start day;
    // the row's start is reduced to its date, its end is compared as stored.
    for (const PriceRow* p : rows) {
        bool inSeason = p->fdat.dateOnly() <= day && day <= p->tdat;
        if (t.deposit() ? p->lfdn == t.depf : inSeason) {
            row = p;
            break;
        }
    }
    if (t.deposit() && (!row || row->flag != 1))
        throw Refused{kNoDeposit, "Depotkarte für diesen Tarif nicht möglich"};
    // A deposit card runs to its row's season end, so it cannot start after it.
    bool seasonOver = t.deposit() && row->tdat < day;
    // Only with checkSeason does a missing row, or a deposit row whose season ended before the
    // start day, cause a refusal. Without it, a sale with no fitting row falls back to the pair's
    // first price row.
    if ((!row || seasonOver) && profile_.checkSeason)
        throw Refused{kNoSeason,
                      format("Kein Tarif für den %02d.%02d.%04d", day.day, day.month, day.year)};
    if (!row) row = rows.front();
    // Prices may differ by at most half a cent: 12.50 against a row price of 12.504 passes, 12.49
    // against 12.50 is refused.
    if (profile_.checkPrice && std::fabs(row->prei - t.prei) > 0.005)
        throw Refused{kWrongPrice, format("Preis %.2f stimmt nicht mit dem Tarif (%.2f) überein",
                                          t.prei, row->prei)};

    t.vmnr = profile_.qlid;
    t.lfdn = row->lfdn;
    t.bpnr = row->bpnr;
    t.lika = cardType->tzbz;
    t.reka = category->tpbz;
    // Deposit cards, and card types whose guld is not positive, end with the row's season.
    // Otherwise validity runs guld days from the start day minus one second, so guld 7 from day D
    // ends at the last second of day D+6.
    if (t.deposit() || cardType->guld <= 0)
        t.tdat = row->tdat;
    else
        t.tdat = day.plusDays(cardType->guld).plusSeconds(-1);
    t.dat1 = nowLocal();
    // Later steps work on the stored ticket returned by add and read its srnr and lfnr from there.
    Ticket& stored = store_.add(std::move(t));
    // Guest cards carry their own number: the sale's running number.
    for (int guest : profile_.guestCardTypes)
        if (guest == stored.tznr) stored.mdnr = stored.lfnr;
    // dat2 is set back to dat1 after recordStatus, so a fresh sale shows one time for both.
    recordStatus(stored, 1);
    stored.dat2 = stored.dat1;
    // Keep this order: the whitelist claim and the codes use srnr, indexCodes needs imaq and imbc
    // filled in, and save comes last.
    claimWhitelistEntry(stored);
    fillCarrierData(stored);
    store_.indexCodes(stored);
    store_.save();
    return produceReply(stored);
}

std::string GuestCardService::newCard(const SoapRequest& r) {
    Fields f(r);
    int srnr = f.integer("srnr");
    int chid = f.integer("chid", 12);
    Ticket* old = store_.find(srnr);
    if (!old) throw Refused{kUnknownTicket, format("Ticket %d nicht gefunden", srnr)};
    if (old->vmnr != profile_.qlid)
        throw Refused{kForeignTicket,
                      format("Ticket %d wurde von einer anderen Verkaufsstelle verkauft", srnr)};
    // Only tickets at status 1, 2 or 7 can be replaced.
    if (old->stat != 1 && old->stat != 2 && old->stat != 7)
        throw Refused{kBadStatus, format("Ticket %d ist %s", srnr, statusName(old->stat))};
    // The copy keeps the sale's data but gets its own carrier, an empty history and no whitelist
    // link; replaces points back to the old ticket.
    Ticket t = *old;
    t.chid = chid;
    t.dtsn = chid == 12 ? "0" : f.text("dtsn");
    t.ckwl = chid != 12 && f.integer("ckwl", 0) != 0;
    t.replaces = srnr;
    t.replacedBy = 0;
    t.whitelistLfdn = 0;
    t.history.clear();
    t.dat1 = nowLocal();
    // The old ticket is set to 5 ("Karte neu") before the new one is added. After add, the old
    // ticket is found again by srnr to set replacedBy, instead of going through old.
    recordStatus(*old, 5);
    Ticket& stored = store_.add(std::move(t));
    store_.find(srnr)->replacedBy = stored.srnr;
    recordStatus(stored, 1);
    claimWhitelistEntry(stored);
    fillCarrierData(stored);
    store_.indexCodes(stored);
    store_.save();
    return produceReply(stored);
}

std::string GuestCardService::whitelist(const SoapRequest& r) {
    Fields f(r);
    WhitelistEntry e;
    e.chid = f.integer("chid");
    e.dtsn = f.text("dtsn");
    e.tznr = f.integer("tznr");
    e.tpnr = f.integer("tpnr");
    e.fdat = f.date("fdat");
    e.tdat = f.date("tdat");
    // Checks run in this order, so a member without opos 1 is refused before the carrier,
    // combination, period and duplicate checks.
    if (profile_.pgsValue("opos") != 1)
        throw Refused{kNoPreProduction,
                      "Vorproduktion ist für diese Verkaufsstelle nicht freigeschaltet"};
    if (e.chid == 12) throw Refused{kNoCarrier, "Vorproduktion nur mit Datenträger möglich"};
    bool priced = false;
    for (const auto& p : profile_.prices) priced = priced || (p.tznr == e.tznr && p.tpnr == e.tpnr);
    if (!priced || !profile_.cardType(e.tznr) || !profile_.category(e.tpnr))
        throw Refused{kBadCombination, format("Ungültige Kartenkombination %d/%d", e.tznr, e.tpnr)};
    if (e.tdat < e.fdat) throw Refused{kBadPeriod, "Gültigkeitszeitraum endet vor seinem Beginn"};
    // Only one entry is allowed per chid and dtsn, whether or not it has been used.
    if (const WhitelistEntry* old = store_.findWhitelist(e.chid, e.dtsn))
        throw Refused{kAlreadyListed, format("Karte %d-%s ist bereits vorproduziert (Nr. %d)",
                                             e.chid, e.dtsn.c_str(), old->lfdn)};
    e.created = nowLocal();
    const WhitelistEntry& stored = store_.addWhitelist(std::move(e));
    store_.save();
    ReplyWriter w(kWhitelistReply);
    w.value("rslt", 0).value("lfdn", stored.lfdn);
    w.value("info", format("Karte %d-%s vorproduziert, Nr. %d", stored.chid, stored.dtsn.c_str(),
                           stored.lfdn));
    return w.finish();
}

std::string GuestCardService::setStatus(const SoapRequest& r) {
    Fields f(r);
    std::string serialText = f.text("srnr");
    // srnr is read as text and parsed here, so a value that is not a number is refused as an
    // unknown ticket rather than as a bad request.
    int stat = f.integer("stat");
    int srnr = 0;
    if (!toInt(serialText, srnr))
        throw Refused{kUnknownTicket, format("Ticket %s nicht gefunden", serialText.c_str())};
    Ticket* t = store_.find(srnr);
    if (!t) throw Refused{kUnknownTicket, format("Ticket %d nicht gefunden", srnr)};
    if (t->vmnr != profile_.qlid)
        throw Refused{kForeignTicket,
                      format("Ticket %d wurde von einer anderen Verkaufsstelle verkauft", srnr)};
    // A station can set only 2, 3, 4 and 7; the transition table then decides from the current
    // status.
    if (stat != 2 && stat != 3 && stat != 4 && stat != 7)
        throw Refused{kBadStatus, format("Status %d kann nicht gesetzt werden", stat)};
    if (!statusChangeAllowed(t->stat, stat))
        throw Refused{kBadStatus, format("Ticket %d ist %s", srnr, statusName(t->stat))};
    recordStatus(*t, stat);
    store_.save();
    return ReplyWriter(kStatusReply).value("rslt", 0).finish();
}

std::string GuestCardService::ticketInfo(const SoapRequest& r) {
    const Ticket* t = nullptr;
    // Both lookups read attributes of the request element. imaq is checked first, so when both are
    // given, srnr is ignored.
    if (const std::string* code = r.attribute("imaq")) {
        std::string text = protocolUnescape(*code);
        t = store_.findByCode(text);
        if (!t) throw Refused{kUnknownTicket, "Kein Ticket zum Code " + text};
    } else if (const std::string* serial = r.attribute("srnr")) {
        int srnr = 0;
        if (!toInt(*serial, srnr))
            throw Refused{kBadRequest, "Ungültige Anfrage: srnr ist keine Zahl"};
        t = store_.find(srnr);
        if (!t) throw Refused{kUnknownTicket, format("Ticket %d nicht gefunden", srnr)};
    } else {
        throw Refused{kBadRequest, "Ungültige Anfrage: srnr oder imaq fehlt"};
    }
    int vtyp = 0;
    // vtyp comes from the profile's PKT key "vtyp" and stays 0 when the key is missing.
    for (const auto& [k, v] : profile_.pkt)
        if (k == "vtyp") toInt(v, vtyp);
    ReplyWriter w(kInfoReply);
    w.value("rslt", 0).value("srnr", t->srnr).value("vmnr", t->vmnr).value("mdnr", t->mdnr);
    w.value("lfmd", t->lfnr).value("ersp", 0).value("locr", 0).value("stat", t->stat);
    // ptyp 1 marks a ticket on a data carrier. flag 2 marks a deposit, the same bit loadPresets
    // reads.
    w.value("ptyp", t->chid == 12 ? 0 : 1).value("flag", t->deposit() ? 2 : 0).value("grer", 0);
    w.value("bpnr", t->bpnr).value("ttyp", 1).value("ognr", 0).value("tznr", t->tznr);
    w.value("tpnr", t->tpnr).value("vtyp", vtyp).value("frid", 0).value("gesc", t->gesc);
    w.value("prei", formatDecimal(t->prei))
        .value("fdat", t->fdat.wire())
        .value("tdat", t->tdat.wire());
    w.value("dat1", t->dat1.wire()).value("dat2", t->dat2.wire());
    w.value("info", t->hotl).value("akad", t->akad).value("vorn", t->vorn).value("nacn", t->nacn);
    return w.finish();
}

// A sale on a pre-produced card (checked when the station asks for it with
// ckwl) takes that card's whitelist entry.
void GuestCardService::claimWhitelistEntry(Ticket& t) {
    // Without a carrier or without ckwl there is nothing to claim.
    if (t.chid == 12 || !t.ckwl) return;
    WhitelistEntry* entry = store_.findWhitelist(t.chid, t.dtsn);
    // An entry already used by another sale stays with that sale; this sale then goes on without a
    // whitelist link.
    if (entry && entry->usedBy == 0) {
        entry->usedBy = t.srnr;
        t.whitelistLfdn = entry->lfdn;
    }
}

void GuestCardService::fillCarrierData(Ticket& t) {
    t.hotl = profile_.memberName();
    t.bpbz = profile_.bpbz;
    t.apid = profile_.apid;
    t.gsnr = profile_.gsnr;
    // For vmnr 4711 and srnr 42, imaq is "QL4711-00000042" and imbc is "047110000042": five digits
    // of vmnr and seven of srnr, each cut to its low digits by the modulo.
    t.imaq = format("QL%d-%08d", t.vmnr, t.srnr);
    t.imbc = format("%05d%07d", t.vmnr % 100000, t.srnr % 10000000);
    // Without a carrier there is no medium id, card number or carrier image.
    if (t.chid == 12) {
        t.mdid.clear();
        t.kanr = 0;
        t.imrf.clear();
        return;
    }
    t.mdid = format("%d-%s", t.chid, t.dtsn.c_str());
    t.kanr = t.lfnr;
    const ImrfLayout* layout = profile_.layoutFor(t.chid);
    // A carrier with no layout in the profile gets no image but keeps mdid and kanr.
    if (!layout) {
        t.imrf.clear();
        return;
    }
    const CardType* cardType = profile_.cardType(t.tznr);
    TicketFacts facts{t.srnr, t.lfnr, t.tznr,      t.tpnr, cardType ? cardType->guld : 0,
                      t.gesc, t.vmnr, t.deposit(), t.fdat, t.tdat};
    // A price beyond any sensible range (from a fuzzed or broken request)
    // simply gives 0 tenths.
    double tenths = std::round(t.prei * 10);
    // 12.34 rounds to 123 tenths; negative, NaN and very large prices give 0.
    facts.priceTenths = tenths >= 0 && tenths < 1e15 ? static_cast<long long>(tenths) : 0;
    t.imrf = toHex(buildCarrierBytes(*layout, facts));
}

std::string GuestCardService::produceReply(const Ticket& t) const {
    ReplyWriter w(kProduceReply);
    // A successful sale's rslt is the new ticket's srnr, not 0.
    w.value("rslt", t.srnr);
    writeTicket(w, t);
    return w.finish();
}

// Sets any status with neither the transition check nor the seller check; returns false when srnr
// is unknown.
bool GuestCardService::forceStatus(int srnr, int stat) {
    std::lock_guard lock(mutex_);
    Ticket* t = store_.find(srnr);
    if (!t) return false;
    recordStatus(*t, stat);
    store_.save();
    return true;
}

void GuestCardService::loadPresets() {
    std::lock_guard lock(mutex_);
    for (const auto& preset : profile_.presetTickets) {
        // A missing cell reads as an empty string, so number() keeps its fallback for it.
        auto cell = [&](const char* key) {
            auto it = preset.cells.find(key);
            return it == preset.cells.end() ? std::string() : it->second;
        };
        auto number = [&](const char* key, int fallback) {
            int v = fallback;
            toInt(cell(key), v);
            return v;
        };
        auto date = [&](const char* key) {
            // Dates are read by parseProfileDate with today's date passed in; an unreadable date
            // becomes a default DateTime.
            auto d = parseProfileDate(cell(key), todayLocal());
            return d ? *d : DateTime{};
        };
        Ticket t;
        t.srnr = number("srnr", 0);
        t.vmnr = number("vmnr", 0);
        t.lfnr = number("lfnr", 0);
        t.mdnr = number("mdnr", 0);
        t.stat = number("stat", 2);
        t.tznr = number("tznr", 0);
        t.tpnr = number("tpnr", 0);
        t.gesc = number("gesc", 0);
        t.chid = number("chid", 12);
        t.dtsn = cell("dtsn").empty() ? "0" : cell("dtsn");
        // Bit 2 of flag marks a deposit ticket, whose depf is then the preset's lfdn.
        t.depf = (number("flag", 0) & 2) ? number("lfdn", 0) : -1;
        t.prei = std::atof(cell("prei").c_str());
        t.fdat = date("fdat");
        t.tdat = date("tdat");
        // dat1 falls back to fdat when empty, and dat2 starts equal to dat1.
        t.dat1 = date("dat1").empty() ? t.fdat : date("dat1");
        t.dat2 = t.dat1;
        t.akad = cell("akad");
        t.vorn = cell("vorn");
        t.nacn = cell("nacn");
        t.hotl = cell("hotl");
        t.imaq = cell("imaq");
        t.imbc = cell("imbc");
        if (t.hotl.empty())
            t.hotl = t.vmnr == profile_.qlid ? profile_.memberName()
                                             : format("Verkaufsstelle %d", t.vmnr);
        if (t.chid != 12) t.mdid = format("%d-%s", t.chid, t.dtsn.c_str());
        // bpnr comes from the price row with the preset's lfdn. With several matches the last one
        // wins; with none, bpnr is left unchanged.
        for (const auto& row : profile_.prices)
            if (row.lfdn == number("lfdn", 0)) t.bpnr = row.bpnr;
        if (const CardType* c = profile_.cardType(t.tznr)) t.lika = c->tzbz;
        if (const PersonCategory* c = profile_.category(t.tpnr)) t.reka = c->tpbz;
        t.history.push_back({t.stat, t.dat1});
        // A srnr already in the store keeps the stored ticket, so loading again adds no
        // duplicates.
        if (!store_.find(t.srnr)) store_.addPreset(std::move(t));
    }
}

}  // namespace serversim
