// Reply handling, the same order for every operation:
//   1. rslt inside the reply element; not found -> -13, nothing else read;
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

// Reads the named fields of `record` at `prefix;name`, in the given order.
// Fields not found keep their value. Throws ConversionError for an
// impossible date; fields before it stay assigned.
template <class R>
void readFields(const KeyPathScanner& scanner, const std::string& prefix, R& record,
                std::span<const std::string_view> order) {
    std::vector<std::string> paths;
    paths.reserve(order.size());
    for (auto name : order) paths.push_back(prefix + std::string(name));
    const auto values = scanner.lookup(paths);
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

ReplyOutcome decodeValues(RequestKind kind, const KeyPathScanner& scanner, const std::string& el,
                          int32_t code, std::string_view reply, ReplyRecords& records,
                          const DateTime& today) {
    switch (kind) {
        case RequestKind::Startup:
            try {
                if (!decodeStartupTables(reply, records.profile))
                    return {false, -13, DecodePageError};
            } catch (const ConversionError& e) {
                return {false, -13, e.message};
            }
            pruneExpiredPrices(records.profile, today);
            return {true, 0, {}};
        case RequestKind::Produce:
        case RequestKind::ProduceNewCard:
            records.produce.rslt = code;
            readFields(scanner, el + ";ticket;", records.produce.ticket, ProduceOrder);
            break;
        case RequestKind::WhitelistEntry:
            records.whitelist.rslt = code;
            readFields(scanner, el + ";", records.whitelist, WhitelistOrder);
            break;
        case RequestKind::TicketInfo: {
            static const auto order = allFields<TTIC>();
            readFields(scanner, el + ";", records.ticketInfo, order);
            break;
        }
        case RequestKind::SetStatus:
            break;
    }
    return {true, code, {}};
}

}  // namespace

ReplyOutcome decodeReply(RequestKind kind, std::string_view utf8Reply, ReplyRecords& records,
                         const DateTime& today) {
    const std::string el(replyElement(kind));
    const KeyPathScanner scanner(utf8Reply);

    const auto rslt = scanner.lookup(el + ";rslt");
    if (!rslt) return {false, -13, {}};
    const int32_t code = toInt(unescapeText(*rslt));
    if (code < 0) {
        const auto info = scanner.lookup(el + ";info");
        return {true, code, info ? unescapeText(*info) : std::string()};
    }
    try {
        return decodeValues(kind, scanner, el, code, utf8Reply, records, today);
    } catch (const ConversionError& e) {
        return {false, -1, e.message};
    }
}

}  // namespace mirandol::server
