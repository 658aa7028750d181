/*
 * Keeps the simulator's tickets and whitelist in memory and mirrors them to an optional JSON state
 * file. attachStateFile reads that file through ticketFromJson and whitelistFromJson, rebuilding
 * the per-member running numbers, the code index and the carrier index as it goes. save writes the
 * same shape back through the toJson overloads. New tickets get their serial number from add;
 * addPreset and loading keep the number they bring, and add skips any serial already taken. Codes
 * are indexed only by indexCodes, so a caller that sets codes after add must call it itself.
 */
#include "ticket_store.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace serversim {

using nlohmann::json;

namespace {

// An unset date is written as an empty string, which dateFrom turns back into an unset date.
std::string dateText(const DateTime& d) {
    return d.empty() ? std::string() : d.wire();
}

// A missing key, a non-string value or text that parseDateTime rejects each give an unset date
// rather than an error.
DateTime dateFrom(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return {};
    auto d = parseDateTime(j[key].get<std::string>());
    return d ? *d : DateTime{};
}

// Leaves `out` at its default when the key is absent; a present value of the wrong type makes
// nlohmann::json throw.
template <typename T>
void take(const json& j, const char* key, T& out) {
    if (j.contains(key)) out = j[key].get<T>();
}

Ticket ticketFromJson(const json& j) {
    Ticket t;
    take(j, "srnr", t.srnr);
    take(j, "lfnr", t.lfnr);
    take(j, "vmnr", t.vmnr);
    take(j, "mdnr", t.mdnr);
    take(j, "stat", t.stat);
    take(j, "tznr", t.tznr);
    take(j, "tpnr", t.tpnr);
    take(j, "lfdn", t.lfdn);
    take(j, "bpnr", t.bpnr);
    take(j, "pmod", t.pmod);
    take(j, "gesc", t.gesc);
    take(j, "depf", t.depf);
    take(j, "chid", t.chid);
    take(j, "dtsn", t.dtsn);
    take(j, "ckwl", t.ckwl);
    take(j, "prei", t.prei);
    // The string fields share one loop; each pair binds a key to the address of its member in `t`.
    for (auto [key, field] : {std::pair{"akad", &t.akad},
                              {"vorn", &t.vorn},
                              {"nacn", &t.nacn},
                              {"hotl", &t.hotl},
                              {"lika", &t.lika},
                              {"reka", &t.reka},
                              {"imaq", &t.imaq},
                              {"imbc", &t.imbc},
                              {"imrf", &t.imrf},
                              {"bpbz", &t.bpbz},
                              {"mdid", &t.mdid}})
        take(j, key, *field);
    take(j, "apid", t.apid);
    take(j, "gsnr", t.gsnr);
    take(j, "kanr", t.kanr);
    t.fdat = dateFrom(j, "fdat");
    t.tdat = dateFrom(j, "tdat");
    t.dat1 = dateFrom(j, "dat1");
    t.dat2 = dateFrom(j, "dat2");
    take(j, "replaces", t.replaces);
    take(j, "replaced_by", t.replacedBy);
    take(j, "whitelist_lfdn", t.whitelistLfdn);
    // A history entry without "stat" gets status 0, and one without a valid "when" gets an unset
    // date.
    if (j.contains("history"))
        for (const auto& h : j["history"])
            t.history.push_back({h.value("stat", 0), dateFrom(h, "when")});
    return t;
}

WhitelistEntry whitelistFromJson(const json& j) {
    WhitelistEntry w;
    take(j, "lfdn", w.lfdn);
    take(j, "chid", w.chid);
    take(j, "dtsn", w.dtsn);
    take(j, "tznr", w.tznr);
    take(j, "tpnr", w.tpnr);
    w.fdat = dateFrom(j, "fdat");
    w.tdat = dateFrom(j, "tdat");
    w.created = dateFrom(j, "created");
    take(j, "used_by", w.usedBy);
    return w;
}

}  // namespace

// Every field is written, unset dates as empty strings, so each saved ticket carries every key
// that ticketFromJson reads.
json toJson(const Ticket& t) {
    json history = json::array();
    for (const auto& h : t.history)
        history.push_back({{"stat", h.stat}, {"when", dateText(h.when)}});
    return {{"srnr", t.srnr},
            {"lfnr", t.lfnr},
            {"vmnr", t.vmnr},
            {"mdnr", t.mdnr},
            {"stat", t.stat},
            {"tznr", t.tznr},
            {"tpnr", t.tpnr},
            {"lfdn", t.lfdn},
            {"bpnr", t.bpnr},
            {"pmod", t.pmod},
            {"gesc", t.gesc},
            {"depf", t.depf},
            {"chid", t.chid},
            {"dtsn", t.dtsn},
            {"ckwl", t.ckwl},
            {"prei", t.prei},
            {"akad", t.akad},
            {"vorn", t.vorn},
            {"nacn", t.nacn},
            {"hotl", t.hotl},
            {"lika", t.lika},
            {"reka", t.reka},
            {"imaq", t.imaq},
            {"imbc", t.imbc},
            {"imrf", t.imrf},
            {"bpbz", t.bpbz},
            {"mdid", t.mdid},
            {"apid", t.apid},
            {"gsnr", t.gsnr},
            {"kanr", t.kanr},
            {"fdat", dateText(t.fdat)},
            {"tdat", dateText(t.tdat)},
            {"dat1", dateText(t.dat1)},
            {"dat2", dateText(t.dat2)},
            {"replaces", t.replaces},
            {"replaced_by", t.replacedBy},
            {"whitelist_lfdn", t.whitelistLfdn},
            {"history", history}};
}

json toJson(const WhitelistEntry& w) {
    return {{"lfdn", w.lfdn},           {"chid", w.chid},
            {"dtsn", w.dtsn},           {"tznr", w.tznr},
            {"tpnr", w.tpnr},           {"fdat", dateText(w.fdat)},
            {"tdat", dateText(w.tdat)}, {"created", dateText(w.created)},
            {"used_by", w.usedBy}};
}

// Both counters start at their first values; attachStateFile may raise them from the state file,
// and clear sets them back to these.
TicketStore::TicketStore(int firstSerial, int firstWhitelist)
    : firstSerial_(firstSerial),
      firstWhitelist_(firstWhitelist),
      nextSerial_(firstSerial),
      nextWhitelist_(firstWhitelist) {}

// The file is remembered even when it cannot be opened, so a first run with no file starts from
// the constructor's counters and the next save creates it. Loaded tickets are added to whatever
// the store already holds.
void TicketStore::attachStateFile(const std::filesystem::path& file) {
    stateFile_ = file;
    std::ifstream in(file);
    if (!in) return;
    json state = json::parse(in);  // a damaged state file stops the start
    take(state, "next_serial", nextSerial_);
    take(state, "next_whitelist", nextWhitelist_);
    for (const auto& t : state.value("tickets", json::array())) {
        Ticket ticket = ticketFromJson(t);
        // The member's running number only grows: a ticket with lfnr 7 read after one with 9
        // leaves 9, so the next add for that member gives 10.
        lastRunning_[ticket.vmnr] = std::max(lastRunning_[ticket.vmnr], ticket.lfnr);
        // Tickets arrive in the order save wrote them, ascending serial, so a code shared by
        // several tickets ends up pointing at the highest serial.
        indexCodes(ticket);
        tickets_[ticket.srnr] = ticket;
    }
    // Entries keep their stored lfdn; nextWhitelist_ was already read from "next_whitelist" above.
    for (const auto& w : state.value("whitelist", json::array()))
        addWhitelistEntry(whitelistFromJson(w));
}

void TicketStore::save() const {
    // Without an attached file the store lives only in memory.
    if (!stateFile_) return;
    json state;
    state["next_serial"] = nextSerial_;
    state["next_whitelist"] = nextWhitelist_;
    state["tickets"] = json::array();
    for (const auto& [srnr, t] : tickets_) state["tickets"].push_back(toJson(t));
    state["whitelist"] = json::array();
    for (const auto& w : whitelist_) state["whitelist"].push_back(toJson(w));
    // Written beside the file and renamed over it, so a crash never leaves
    // half a state behind.
    auto temp = *stateFile_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << state.dump(1) << "\n";
        // The check comes after writing, so it catches a file that could not be opened as well as
        // a failed write; the throw comes before the rename, leaving the old state file as it was.
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, *stateFile_);
}

// The state file stays attached and is not rewritten here; the next save replaces its content.
void TicketStore::clear() {
    tickets_.clear();
    whitelist_.clear();
    lastRunning_.clear();
    codes_.clear();
    carriers_.clear();
    nextSerial_ = firstSerial_;
    nextWhitelist_ = firstWhitelist_;
}

Ticket& TicketStore::add(Ticket ticket) {
    while (tickets_.count(nextSerial_)) ++nextSerial_;
    ticket.srnr = nextSerial_++;
    // A member's first ticket gets running number 1. Codes are not indexed here.
    ticket.lfnr = ++lastRunning_[ticket.vmnr];
    // The returned reference stays valid until the ticket is replaced or the store is cleared,
    // since map elements do not move.
    return tickets_[ticket.srnr] = std::move(ticket);
}

void TicketStore::addPreset(Ticket ticket) {
    // The preset keeps its own srnr and lfnr and overwrites any ticket with the same serial;
    // nextSerial_ is left alone because add skips taken serials.
    lastRunning_[ticket.vmnr] = std::max(lastRunning_[ticket.vmnr], ticket.lfnr);
    indexCodes(ticket);
    tickets_[ticket.srnr] = std::move(ticket);
}

Ticket* TicketStore::find(int srnr) {
    auto it = tickets_.find(srnr);
    return it == tickets_.end() ? nullptr : &it->second;
}

void TicketStore::indexCodes(const Ticket& ticket) {
    // Empty codes are not indexed; a code that is already known is moved to this ticket.
    for (const std::string* code : {&ticket.imaq, &ticket.imbc, &ticket.mdid})
        if (!code->empty()) codes_[*code] = ticket.srnr;
}

Ticket* TicketStore::findByCode(const std::string& code) {
    auto it = codes_.find(code);
    // An unknown code gives nullptr.
    return it == codes_.end() ? nullptr : find(it->second);
}

void TicketStore::addWhitelistEntry(WhitelistEntry entry) {
    // The stored index is the entry's position in whitelist_, which only grows until clear; a
    // second entry with the same chid and dtsn takes over the key.
    carriers_[{entry.chid, entry.dtsn}] = whitelist_.size();
    whitelist_.push_back(std::move(entry));
}

WhitelistEntry& TicketStore::addWhitelist(WhitelistEntry entry) {
    // lfdn comes only from the counter, with no check against the numbers of loaded entries.
    entry.lfdn = nextWhitelist_++;
    addWhitelistEntry(std::move(entry));
    return whitelist_.back();
}

WhitelistEntry* TicketStore::findWhitelist(int chid, const std::string& dtsn) {
    auto it = carriers_.find({chid, dtsn});
    // The pointer refers into the vector and is only good until the next whitelist addition, which
    // may move its elements.
    return it == carriers_.end() ? nullptr : &whitelist_[it->second];
}

}  // namespace serversim
