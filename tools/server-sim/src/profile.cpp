/*
 * Turns the profile text into a Profile. The text is first cut into bracketed sections of trimmed,
 * non-comment lines that keep their line numbers. Each section is then handed, by its name, to a
 * record reader (PKT, PGS), a key reader (member), a table reader (TCZ, TCP, TCT, TICKETS) or the
 * layout reader (imrf). Every error goes through Reader::fail as a ProfileError carrying the file
 * name and line, and dates are resolved against the day passed in at load. The lookups on Profile
 * and the wireRow conversions serve the code that answers requests.
 */
#include "profile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace serversim {

namespace {

// Decides how wireValue checks and normalises a record field.
enum class FieldType { Integer, Decimal, Text, Date };

struct FieldDef {
    const char* name;
    FieldType type;
};

using enum FieldType;

// Field order of the contact row and the settings row on the wire.
const std::vector<FieldDef> kPktFields = {
    {"part", Integer}, {"name", Text},    {"ansp", Text},    {"anre", Text},    {"azus", Text},
    {"stra", Text},    {"land", Text},    {"nati", Text},    {"polz", Text},    {"ortb", Text},
    {"noti", Text},    {"teln", Text},    {"mobt", Text},    {"uidn", Text},    {"faxn", Text},
    {"mail", Text},    {"link", Text},    {"plqu", Text},    {"lifn", Text},    {"iban", Text},
    {"bicn", Text},    {"mdid", Text},    {"mdud", Date},    {"betr", Integer}, {"numr", Integer},
    {"blzl", Integer}, {"knto", Integer}, {"catg", Integer}, {"fobe", Integer}, {"vtyp", Integer},
    {"dat1", Date},    {"dat2", Date},    {"usr1", Text},    {"usr2", Text},    {"txt1", Text},
    {"txt2", Text},    {"txt3", Text}};

// PGS settings row in wire order; pgsValue reads these fields by name.
const std::vector<FieldDef> kPgsFields = {
    {"part", Integer}, {"cver", Decimal}, {"fver", Decimal}, {"gemd", Integer}, {"betr", Integer},
    {"opos", Integer}, {"pint", Integer}, {"flag", Integer}, {"xpos", Integer}, {"ypos", Integer},
    {"ccms", Integer}, {"hotp", Integer}, {"kndn", Text},    {"usrm", Text},    {"pwdm", Text},
    {"tedv", Integer}, {"bett", Integer}};

// A trimmed content line with its 1-based number in the file, kept for error messages.
struct Line {
    int number;
    std::string text;
};

// `line` is the header's line number, used for errors about fields a section does not give; the
// default sections built by parseProfile use 0.
struct Section {
    std::string name;
    int line = 0;
    std::vector<Line> lines;
};

// Carriage returns are stripped too, so files with CRLF endings read like LF files.
std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// Every separator starts a new cell, so empty cells are kept: "a||b" gives "a", "", "b", and an
// empty line gives one empty cell. On the last cell p is npos and substr clamps the length to the
// rest of the line.
std::vector<std::string> splitCells(const std::string& line, char sep) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t p = line.find(sep, start);
        cells.push_back(trim(std::string_view(line).substr(start, p - start)));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return cells;
}

// Carries the file name for error messages and the day against which profile dates are resolved.
class Reader {
  public:
    Reader(std::string name, const DateTime& today) : name_(std::move(name)), today_(today) {}

    [[noreturn]] void fail(int line, const std::string& what) const {
        throw ProfileError(name_ + ":" + std::to_string(line) + ": " + what);
    }

    // The whole text must be consumed: "12x" and "" fail, as does a value outside int, which
    // from_chars reports as an error code.
    int integer(int line, const std::string& text) const {
        int v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || p != text.data() + text.size())
            fail(line, "not a whole number: \"" + text + "\"");
        return v;
    }

    // Same rule as integer: trailing text, empty text or an out-of-range value is refused.
    double decimal(int line, const std::string& text) const {
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || p != text.data() + text.size())
            fail(line, "not a decimal number: \"" + text + "\"");
        return v;
    }

    DateTime date(int line, const std::string& text) const {
        auto d = parseProfileDate(text, today_);
        if (!d) fail(line, "not a date: \"" + text + "\"");
        return *d;
    }

    // Converts a value of a record field into its wire form.
    std::string wireValue(int line, FieldType type, const std::string& text) const {
        // Empty text means 0 for numbers and the default DateTime for dates. Integers are
        // rewritten ("007" is sent as "7"), while decimals are only validated and sent as written
        // ("1.50" stays "1.50").
        switch (type) {
            case Integer:
                return std::to_string(integer(line, text.empty() ? "0" : text));
            case Decimal:
                decimal(line, text.empty() ? "0" : text);
                return text.empty() ? "0" : text;
            case Date:
                return text.empty() ? DateTime{}.wire() : date(line, text).wire();
            case Text:
                return text;
        }
        // Reached only for a value outside the enum.
        return text;
    }

    // The row always has every field, in the order of the field list and not of the input. A
    // repeated field keeps its last value, and an absent field gets its default, with any error
    // reported at the section header line.
    WireRow record(const Section& s, const std::vector<FieldDef>& fields) const {
        std::map<std::string, std::pair<int, std::string>> given;
        for (const auto& l : s.lines) {
            auto eq = l.text.find('=');
            if (eq == std::string::npos) fail(l.number, "expected \"field = value\"");
            std::string key = trim(l.text.substr(0, eq));
            bool known = false;
            for (const auto& f : fields) known = known || key == f.name;
            if (!known) fail(l.number, "unknown field \"" + key + "\" in [" + s.name + "]");
            given[key] = {l.number, trim(l.text.substr(eq + 1))};
        }
        WireRow row;
        for (const auto& f : fields) {
            auto it = given.find(f.name);
            int line = it == given.end() ? s.line : it->second.first;
            std::string text = it == given.end() ? "" : it->second.second;
            row.emplace_back(f.name, wireValue(line, f.type, text));
        }
        return row;
    }

    // A table: header line of column names, then rows. Every row must have
    // as many cells as the header; `required` columns must be present.
    std::vector<std::pair<int, std::map<std::string, std::string>>> table(
        const Section& s, const std::vector<std::string>& required) const {
        std::vector<std::pair<int, std::map<std::string, std::string>>> rows;
        // An empty section yields no rows, and its required columns are then not checked.
        if (s.lines.empty()) return rows;
        auto header = splitCells(s.lines[0].text, '|');
        for (const auto& r : required) {
            bool found = false;
            for (const auto& h : header) found = found || h == r;
            if (!found) fail(s.lines[0].number, "column \"" + r + "\" missing in [" + s.name + "]");
        }
        for (size_t i = 1; i < s.lines.size(); ++i) {
            auto cells = splitCells(s.lines[i].text, '|');
            // A trailing "|" adds an empty cell and so makes the row one cell too long.
            if (cells.size() != header.size())
                fail(s.lines[i].number, "row has " + std::to_string(cells.size()) +
                                            " cells, header " + std::to_string(header.size()));
            std::map<std::string, std::string> row;
            // Cells are keyed by header name; when a column name repeats, the cell further right
            // wins.
            for (size_t c = 0; c < cells.size(); ++c) row[header[c]] = cells[c];
            rows.emplace_back(s.lines[i].number, std::move(row));
        }
        return rows;
    }

  private:
    std::string name_;
    DateTime today_;
};

// Line numbers count every physical line from 1, including blanks and comments. Only lines that
// start with "#" after trimming are comments, and "[ TCT ]" names section "TCT". The same section
// name may appear more than once.
std::vector<Section> splitSections(const std::string& text, const Reader& reader) {
    std::vector<Section> sections;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') reader.fail(number, "section header without \"]\"");
            sections.push_back(Section{trim(line.substr(1, line.size() - 2)), number, {}});
            continue;
        }
        if (sections.empty()) reader.fail(number, "text before the first section");
        sections.back().lines.push_back(Line{number, line});
    }
    return sections;
}

// A repeated key overwrites its earlier value, except guest_card_types, which appends: "1, 3" adds
// 1 and 3. For the check flags, any non-zero whole number means on.
void readMember(const Section& s, const Reader& r, Profile& p) {
    for (const auto& l : s.lines) {
        auto eq = l.text.find('=');
        if (eq == std::string::npos) r.fail(l.number, "expected \"key = value\"");
        std::string key = trim(l.text.substr(0, eq));
        std::string value = trim(l.text.substr(eq + 1));
        if (key == "qlid")
            p.qlid = r.integer(l.number, value);
        else if (key == "pinc")
            p.pinc = value;
        else if (key == "apid")
            p.apid = r.integer(l.number, value);
        else if (key == "gsnr")
            p.gsnr = r.integer(l.number, value);
        else if (key == "first_serial")
            p.firstSerial = r.integer(l.number, value);
        else if (key == "first_whitelist")
            p.firstWhitelist = r.integer(l.number, value);
        else if (key == "check_season")
            p.checkSeason = r.integer(l.number, value) != 0;
        else if (key == "check_price")
            p.checkPrice = r.integer(l.number, value) != 0;
        else if (key == "bpbz")
            p.bpbz = value;
        else if (key == "guest_card_types")
            for (const auto& cell : splitCells(value, ','))
                p.guestCardTypes.push_back(r.integer(l.number, cell));
        else
            r.fail(l.number, "unknown key \"" + key + "\" in [member]");
    }
}

// A known name selects a per-ticket source with value 0; any other text must be a whole number and
// becomes a constant, for example "42" gives Constant 42.
VariableSource parseSource(int line, const std::string& text, const Reader& r) {
    using K = VariableSource::Kind;
    static const std::map<std::string, K> kNames = {
        {"serial", K::Serial},    {"running", K::Running}, {"tznr", K::CardType},
        {"tpnr", K::Category},    {"days", K::Days},       {"gesc", K::Gender},
        {"deposit", K::Deposit},  {"qlid", K::Member},     {"fday", K::FromDay},
        {"fmonth", K::FromMonth}, {"fyear", K::FromYear},  {"tday", K::ToDay},
        {"tmonth", K::ToMonth},   {"tyear", K::ToYear},    {"price10", K::PriceTenths}};
    if (auto it = kNames.find(text); it != kNames.end()) return VariableSource{it->second, 0};
    return VariableSource{K::Constant, r.integer(line, text)};
}

// A single value stands for both ends: "5" gives (5,5), "3-7" gives (3,7); more than two parts are
// refused.
std::pair<int, int> pairOf(int line, const std::string& text, char sep, const Reader& r) {
    auto parts = splitCells(text, sep);
    if (parts.size() == 1) parts.push_back(parts[0]);
    if (parts.size() != 2) r.fail(line, "expected \"a" + std::string(1, sep) + "b\"");
    return {r.integer(line, parts[0]), r.integer(line, parts[1])};
}

// The keys are read first and the layout is validated as a whole afterwards, and those errors
// point at the section header line.
ImrfLayout readLayout(const Section& s, const Reader& r) {
    ImrfLayout layout;
    for (const auto& l : s.lines) {
        auto eq = l.text.find('=');
        if (eq == std::string::npos) r.fail(l.number, "expected \"key = value\"");
        std::string key = trim(l.text.substr(0, eq));
        std::string value = trim(l.text.substr(eq + 1));
        if (key == "mask") {
            layout.maskNumber = r.integer(l.number, value);
        } else if (key == "field") {
            // Written as "position/width", for example "8/4"; width is a bit count from 0 to 16.
            std::tie(layout.fieldPosition, layout.fieldWidth) = pairOf(l.number, value, '/', r);
            if (layout.fieldWidth < 0 || layout.fieldWidth > 16)
                r.fail(l.number, "field width 0..16");
        } else if (key == "chids") {
            // "*" or a missing chids line leaves the list empty, which servesCarrier treats as
            // serving every carrier.
            if (value != "*")
                for (const auto& range : splitCells(value, ','))
                    layout.chidRanges.push_back(pairOf(l.number, range, '-', r));
        } else if (key == "layout") {
            for (const auto& var : splitCells(value, ',')) {
                auto [number, width] = pairOf(l.number, var, '/', r);
                if (width < 1 || width > 32) r.fail(l.number, "variable width 1..32");
                layout.variables.emplace_back(number, width);
            }
        } else if (key.rfind("set ", 0) == 0) {
            int number = r.integer(l.number, trim(key.substr(4)));
            layout.values[number] = parseSource(l.number, value, r);
        } else {
            r.fail(l.number, "unknown key \"" + key + "\" in [imrf]");
        }
    }
    // Example: layout "1/8, 2/24" is 32 bits; with a 4-bit field that is 36 of the 2048 bits (256
    // bytes) allowed.
    int variableBits = 0;
    for (const auto& [number, width] : layout.variables) variableBits += width;
    if (variableBits + layout.fieldWidth > 256 * 8)
        r.fail(s.line, "layout longer than a track image");
    // The field sits between (or around) the variables, never past them.
    if (layout.fieldPosition < 0 || layout.fieldPosition > variableBits)
        r.fail(s.line, "mask-number field outside the image");
    // The mask number must fit the field width: width 4 allows 0..15, and width 0 allows only 0.
    if (layout.maskNumber < 0 || layout.maskNumber >= (1 << layout.fieldWidth))
        r.fail(s.line, "mask number does not fit the mask-number field");
    // Every "set" must name a variable that the layout line lists.
    for (const auto& [number, source] : layout.values) {
        bool found = false;
        for (const auto& v : layout.variables) found = found || v.first == number;
        if (!found) r.fail(s.line, "variable " + std::to_string(number) + " is not in the layout");
    }
    return layout;
}

// Optional columns are read through operator[], which yields an empty string when the header lacks
// them; numeric ones then fall back to "0".
void readTables(const Section& s, const Reader& r, Profile& p) {
    if (s.name == "TCZ") {
        for (auto& [line, c] : r.table(s, {"tznr", "tzbz", "guld"})) {
            CardType t;
            t.tznr = r.integer(line, c["tznr"]);
            t.tzbz = c["tzbz"];
            t.tzkb = c["tzkb"];
            t.gulr = r.integer(line, c["gulr"].empty() ? "0" : c["gulr"]);
            t.gult = r.integer(line, c["gult"].empty() ? "0" : c["gult"]);
            t.guld = r.integer(line, c["guld"]);
            t.bpnr = r.integer(line, c["bpnr"].empty() ? "0" : c["bpnr"]);
            p.cardTypes.push_back(t);
        }
    } else if (s.name == "TCP") {
        for (auto& [line, c] : r.table(s, {"tpnr", "tpbz"})) {
            PersonCategory t;
            t.tpnr = r.integer(line, c["tpnr"]);
            t.tpbz = c["tpbz"];
            t.tpkb = c["tpkb"];
            t.bpnr = r.integer(line, c["bpnr"].empty() ? "0" : c["bpnr"]);
            p.categories.push_back(t);
        }
    } else if (s.name == "TCT") {
        for (auto& [line, c] : r.table(s, {"tznr", "tpnr", "lfdn", "fdat", "tdat", "prei"})) {
            PriceRow t;
            t.tznr = r.integer(line, c["tznr"]);
            t.tpnr = r.integer(line, c["tpnr"]);
            t.lfdn = r.integer(line, c["lfdn"]);
            t.flag = r.integer(line, c["flag"].empty() ? "0" : c["flag"]);
            t.fdat = r.date(line, c["fdat"]);
            t.tdat = r.date(line, c["tdat"]);
            t.bpnr = r.integer(line, c["bpnr"].empty() ? "0" : c["bpnr"]);
            t.prei = r.decimal(line, c["prei"]);
            p.prices.push_back(t);
        }
    } else {  // TICKETS
        // The five key columns are only checked to be whole numbers; the ticket keeps all its
        // cells as text, extra columns included.
        for (auto& [line, c] : r.table(s, {"srnr", "vmnr", "tznr", "tpnr", "stat"})) {
            PresetTicket t;
            for (const char* key : {"srnr", "vmnr", "tznr", "tpnr", "stat"})
                r.integer(line, c[key]);
            t.cells = std::move(c);
            p.presetTickets.push_back(std::move(t));
        }
    }
}

}  // namespace

// Ranges include both ends, so "10-20" serves carriers 10 and 20.
bool ImrfLayout::servesCarrier(int chid) const {
    if (chidRanges.empty()) return true;
    for (const auto& [lo, hi] : chidRanges)
        if (chid >= lo && chid <= hi) return true;
    return false;
}

// PKT always holds a "name" entry because record fills every field, so this is empty only when the
// profile gives no name.
std::string Profile::memberName() const {
    for (const auto& [k, v] : pkt)
        if (k == "name") return v;
    return {};
}

// A field that is missing or not numeric yields 0, because atoi returns 0 for such text.
int Profile::pgsValue(const std::string& field) const {
    for (const auto& [k, v] : pgs)
        if (k == field) return std::atoi(v.c_str());
    return 0;
}

// With duplicate numbers, the first row in file order wins; the pointer stays valid only while
// cardTypes is unchanged.
const CardType* Profile::cardType(int tznr) const {
    for (const auto& t : cardTypes)
        if (t.tznr == tznr) return &t;
    return nullptr;
}

const PersonCategory* Profile::category(int tpnr) const {
    for (const auto& t : categories)
        if (t.tpnr == tpnr) return &t;
    return nullptr;
}

// The first layout in file order that serves the carrier wins, so a layout without chid ranges
// hides every layout after it.
const ImrfLayout* Profile::layoutFor(int chid) const {
    for (const auto& l : layouts)
        if (l.servesCarrier(chid)) return &l;
    return nullptr;
}

// PKT and PGS are first filled with defaults, so a profile without those sections still has full
// rows. A later PKT or PGS section replaces the earlier one, while table rows and imrf layouts
// accumulate across sections.
Profile parseProfile(const std::string& text, const std::string& name, const DateTime& today) {
    Reader reader(name, today);
    Profile p;
    p.pkt = reader.record(Section{"PKT", 0, {}}, kPktFields);
    p.pgs = reader.record(Section{"PGS", 0, {}}, kPgsFields);
    bool haveMember = false;
    for (const auto& s : splitSections(text, reader)) {
        if (s.name == "member") {
            readMember(s, reader, p);
            haveMember = true;
        } else if (s.name == "PKT") {
            p.pkt = reader.record(s, kPktFields);
        } else if (s.name == "PGS") {
            p.pgs = reader.record(s, kPgsFields);
        } else if (s.name == "TCZ" || s.name == "TCP" || s.name == "TCT" || s.name == "TICKETS") {
            readTables(s, reader, p);
        } else if (s.name == "imrf") {
            p.layouts.push_back(readLayout(s, reader));
        } else {
            reader.fail(s.line, "unknown section [" + s.name + "]");
        }
    }
    if (!haveMember || p.qlid == 0 || p.pinc.empty())
        reader.fail(1, "[member] with qlid and pinc is required");
    return p;
}

Profile loadProfile(const std::filesystem::path& file, const DateTime& today) {
    // Binary mode keeps carriage returns in the text; trim removes them later.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ProfileError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseProfile(text.str(), file.string(), today);
}

std::string formatDecimal(double value) {
    char buf[64];
    // Always two decimals: 12.5 becomes "12.50".
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

// Fields in the fixed order of the wire row; the other wireRow overloads follow the same scheme.
WireRow wireRow(const CardType& t) {
    return {{"tznr", std::to_string(t.tznr)},
            {"tzbz", t.tzbz},
            {"tzkb", t.tzkb},
            {"gulr", std::to_string(t.gulr)},
            {"gult", std::to_string(t.gult)},
            {"guld", std::to_string(t.guld)},
            {"bpnr", std::to_string(t.bpnr)}};
}

WireRow wireRow(const PersonCategory& t) {
    return {{"tpnr", std::to_string(t.tpnr)},
            {"tpbz", t.tpbz},
            {"tpkb", t.tpkb},
            {"bpnr", std::to_string(t.bpnr)}};
}

// The price goes through formatDecimal and the dates through their wire form, whatever was written
// in the profile.
WireRow wireRow(const PriceRow& t) {
    return {{"tznr", std::to_string(t.tznr)}, {"tpnr", std::to_string(t.tpnr)},
            {"lfdn", std::to_string(t.lfdn)}, {"flag", std::to_string(t.flag)},
            {"fdat", t.fdat.wire()},          {"tdat", t.tdat.wire()},
            {"bpnr", std::to_string(t.bpnr)}, {"prei", formatDecimal(t.prei)}};
}

}  // namespace serversim
