// Reply handling, the same order for every operation:
//   1. rslt inside the reply element; not found -> kResultUndecodable, nothing else read;
//   2. rslt negative -> info is the server's message, nothing else read;
//   3. otherwise the operation's values (key paths, second decoding pass);
//   4. for the startup reply, the tables from the document.
#include "mirandol/server/reply.h"

namespace mirandol::server {

namespace {

const std::string DecodePageError = "Fehler beim Dekodieren der Seite!";

template <class R>
const Field<R>* findField(std::string_view name) {
    for (const auto& f : fieldsOf<R>())
        if (f.name == name) return &f;
    return nullptr;
}

// Assigns a reply value (already decoded twice) to a record field.
template <class R>
void assign(R& record, const Field<R>& field, const std::string& value) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, int32_t>)
                record.*member = toInt(value);
            else if constexpr (std::is_same_v<T, double>)
                record.*member = toDecimal(value);
            else if constexpr (std::is_same_v<T, std::string>)
                record.*member = value;
            else
                record.*member = toDateTimeLenient(value);
        },
        field.member);
}

// Assigns the values found for `order` (nullopt: not found, the field
// keeps its value). Throws ConversionError for an impossible date; fields
// before it stay assigned.
template <class R>
void assignFields(R& record, std::span<const std::string_view> order,
                  std::span<const std::optional<std::string>> values) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (!values[i]) continue;
        if (const Field<R>* field = findField<R>(order[i]))
            assign(record, *field, unescapeText(*values[i]));
    }
}

template <class R>
std::vector<std::string_view> allFields() {
    std::vector<std::string_view> names;
    for (const auto& f : fieldsOf<R>()) names.push_back(f.name);
    return names;
}

constexpr std::string_view ProduceOrder[] = {"hotl", "lika", "reka", "akad", "vorn", "nacn",
                                             "imaq", "imbc", "imrf", "apid", "gsnr", "kanr",
                                             "srnr", "bpbz", "mdid", "fdat", "tdat", "prei"};
constexpr std::string_view WhitelistOrder[] = {"info", "lfdn"};

// The names read by key path after rslt and info, in reading order, and
// the path prefix they hang below.
std::span<const std::string_view> valueNames(RequestKind kind) {
    static const auto ticketInfo = allFields<TTIC>();
    switch (kind) {
        case RequestKind::Produce:
        case RequestKind::ProduceNewCard:
            return ProduceOrder;
        case RequestKind::WhitelistEntry:
            return WhitelistOrder;
        case RequestKind::TicketInfo:
            return ticketInfo;
        default:
            return {};
    }
}

ReplyOutcome decodeStartup(const KeyPathScanner& scanner, const std::string& el,
                           std::string_view reply, TProfile& profile, const common::DateTime& today) {
    // Only rslt first: it stands near the start, and the tables are read
    // from the document anyway.
    const auto rslt = scanner.lookup(el + ";rslt");
    if (!rslt) return {false, kResultUndecodable, {}};
    const int32_t code = toInt(unescapeText(*rslt));
    if (code < 0) {
        const auto info = scanner.lookup(el + ";info");
        return {true, code, info ? unescapeText(*info) : std::string()};
    }
    try {
        if (!decodeStartupTables(reply, profile)) return {false, kResultUndecodable, DecodePageError};
    } catch (const ConversionError& e) {
        return {false, kResultUndecodable, e.message};
    }
    pruneExpiredPrices(profile, today);
    return {true, 0, {}};
}

}  // namespace

ReplyOutcome decodeReply(RequestKind kind, std::string_view utf8Reply, ReplyRecords& records,
                         const common::DateTime& today) {
    const std::string el(replyElement(kind));
    const KeyPathScanner scanner(utf8Reply);
    if (kind == RequestKind::Startup)
        return decodeStartup(scanner, el, utf8Reply, records.profile, today);

    // The other replies are small: rslt, info and every value in one pass.
    const auto names = valueNames(kind);
    const std::string prefix =
        el +
        (kind == RequestKind::Produce || kind == RequestKind::ProduceNewCard ? ";ticket;" : ";");
    std::vector<std::string> paths = {el + ";rslt", el + ";info"};
    for (auto name : names) paths.push_back(prefix + std::string(name));
    const auto values = scanner.lookup(paths);

    if (!values[0]) return {false, kResultUndecodable, {}};
    const int32_t code = toInt(unescapeText(*values[0]));
    if (code < 0) return {true, code, values[1] ? unescapeText(*values[1]) : std::string()};

    const std::span<const std::optional<std::string>> found(values.begin() + 2, values.end());
    try {
        switch (kind) {
            case RequestKind::Produce:
            case RequestKind::ProduceNewCard:
                records.produce.rslt = code;
                assignFields(records.produce.ticket, names, found);
                break;
            case RequestKind::WhitelistEntry:
                records.whitelist.rslt = code;
                assignFields(records.whitelist, names, found);
                break;
            case RequestKind::TicketInfo:
                assignFields(records.ticketInfo, names, found);
                break;
            default:
                break;
        }
    } catch (const ConversionError& e) {
        return {false, -1, e.message};
    }
    return {true, code, {}};
}

}  // namespace mirandol::server
