// What the simulated server remembers: the tickets it produced with their
// status history, the pre-produced cards of the whitelist, and the running
// numbers. Optionally kept in a JSON state file that is rewritten after
// every change, so a restarted simulator continues where it stopped.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_time.h"

namespace serversim {

struct StatusChange {
    int stat = 0;
    DateTime when;
};

struct Ticket {
    int srnr = 0;  // serial number given by the server
    int lfnr = 0;  // running number within the member ("srnr" of the ticket record)
    int vmnr = 0;  // member that sold it
    int mdnr = 0;  // non-zero for a guest card
    int stat = 0;
    int tznr = 0, tpnr = 0, lfdn = 0, bpnr = 0;
    int pmod = 0, gesc = 0, depf = -1;
    int chid = 12;
    std::string dtsn = "0";
    bool ckwl = false;
    double prei = 0;
    std::string akad, vorn, nacn;
    std::string hotl, lika, reka, imaq, imbc, imrf, bpbz, mdid;
    int apid = 0, gsnr = 0, kanr = 0;
    DateTime fdat, tdat, dat1, dat2;   // validity, production, last status change
    int replaces = 0, replacedBy = 0;  // serial numbers of a card renewal
    int whitelistLfdn = 0;             // pre-produced card the sale used
    std::vector<StatusChange> history;

    bool deposit() const { return depf != -1; }
};

struct WhitelistEntry {
    int lfdn = 0;
    int chid = 0;
    std::string dtsn;
    int tznr = 0, tpnr = 0;
    DateTime fdat, tdat, created;
    int usedBy = 0;  // serial number of the sale that took the card, 0 = free
};

nlohmann::json toJson(const Ticket& t);
nlohmann::json toJson(const WhitelistEntry& w);

class TicketStore {
  public:
    TicketStore(int firstSerial, int firstWhitelist);

    // Loads the state file when it exists; later changes are saved into it.
    void attachStateFile(const std::filesystem::path& file);
    void save() const;
    void clear();

    Ticket& add(Ticket ticket);     // gives serial and running number
    void addPreset(Ticket ticket);  // keeps the ticket's own serial number
    Ticket* find(int srnr);
    // Records the ticket's codes (imaq, imbc, mdid) for findByCode; call
    // once they are set. A carrier's mdid finds its latest ticket.
    void indexCodes(const Ticket& ticket);
    Ticket* findByCode(const std::string& code);
    WhitelistEntry& addWhitelist(WhitelistEntry entry);  // gives lfdn
    WhitelistEntry* findWhitelist(int chid, const std::string& dtsn);

    const std::map<int, Ticket>& tickets() const { return tickets_; }
    const std::vector<WhitelistEntry>& whitelist() const { return whitelist_; }

  private:
    void addWhitelistEntry(WhitelistEntry entry);

    int firstSerial_, firstWhitelist_;
    int nextSerial_, nextWhitelist_;
    std::map<int, Ticket> tickets_;
    std::map<int, int> lastRunning_;  // per member
    std::vector<WhitelistEntry> whitelist_;
    std::map<std::string, int> codes_;                        // code -> serial number
    std::map<std::pair<int, std::string>, size_t> carriers_;  // chid, dtsn -> whitelist index
    std::optional<std::filesystem::path> stateFile_;
};

}  // namespace serversim
