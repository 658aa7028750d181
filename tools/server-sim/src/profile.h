// The member profile the simulated server answers logins with, read from a
// readable text file (see README.md for the format):
//
//   # comment line
//   [member]            key = value lines: member number, PIN, IDs, checks
//   [PKT] / [PGS]       key = value lines: the contact and settings rows
//   [TCZ] [TCP] [TCT]   tables: a header line naming the columns, then one
//   [TICKETS]           line per row, cells separated by "|"
//   [imrf]              one data-mask layout for the carrier bytes
//
// Dates may be written relative to the day the profile is loaded
// ("today-30", "today+120T23:59:59"), so a sample profile keeps current
// and already expired seasons whenever it is used.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim_time.h"

namespace serversim {

class ProfileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A record row as the wire carries it: field names in record order with
// their values already in wire form (decimals with ".", dates as
// "YYYY-MM-DDTHH:MM:SS").
using WireRow = std::vector<std::pair<std::string, std::string>>;

struct CardType {
    int tznr = 0;
    std::string tzbz, tzkb;
    int gulr = 0, gult = 0, guld = 0, bpnr = 0;
};

struct PersonCategory {
    int tpnr = 0;
    std::string tpbz, tpkb;
    int bpnr = 0;
};

struct PriceRow {
    int tznr = 0, tpnr = 0, lfdn = 0, flag = 0;  // flag 1: may be sold as a deposit card
    DateTime fdat, tdat;
    int bpnr = 0;
    double prei = 0;
};

// Where the value of one variable of the carrier image comes from.
struct VariableSource {
    enum class Kind {
        Constant,
        Serial,
        Running,
        CardType,
        Category,
        Days,
        Gender,
        Deposit,
        Member,
        FromDay,
        FromMonth,
        FromYear,
        ToDay,
        ToMonth,
        ToYear,
        PriceTenths
    };
    Kind kind = Kind::Constant;
    long long constant = 0;
};

struct ImrfLayout {
    std::vector<std::pair<int, int>> chidRanges;  // empty: every carrier type
    int maskNumber = 0;
    int fieldPosition = 0, fieldWidth = 6;       // mask-number field, in bits
    std::vector<std::pair<int, int>> variables;  // number, width in bits, mask order
    std::map<int, VariableSource> values;        // by variable number; others stay 0

    bool servesCarrier(int chid) const;
};

// A ticket the server knows before any sale of this session, for example
// one sold by another sales point, so that look-ups have something to find.
struct PresetTicket {
    std::map<std::string, std::string> cells;  // column name -> text as written
};

struct Profile {
    int qlid = 0;
    std::string pinc;
    int apid = 0, gsnr = 0;
    int firstSerial = 1, firstWhitelist = 1;
    bool checkSeason = true, checkPrice = true;
    std::string bpbz;
    std::vector<int> guestCardTypes;  // card types sold as guest cards (mdnr set)

    WireRow pkt, pgs;
    std::vector<CardType> cardTypes;
    std::vector<PersonCategory> categories;
    std::vector<PriceRow> prices;
    std::vector<ImrfLayout> layouts;
    std::vector<PresetTicket> presetTickets;

    // Typed views of the profile rows the server's own rules read.
    std::string memberName() const;
    int pgsValue(const std::string& field) const;
    const CardType* cardType(int tznr) const;
    const PersonCategory* category(int tpnr) const;
    const ImrfLayout* layoutFor(int chid) const;
};

// Throws ProfileError with the file name and line of the first fault.
Profile loadProfile(const std::filesystem::path& file, const DateTime& today);
Profile parseProfile(const std::string& text, const std::string& name, const DateTime& today);

// The wire rows of the startup tables, fields in record order.
WireRow wireRow(const CardType& row);
WireRow wireRow(const PersonCategory& row);
WireRow wireRow(const PriceRow& row);

std::string formatDecimal(double value);

}  // namespace serversim
