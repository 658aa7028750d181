// Request URL and request envelopes. See wire.h for the envelope layout.
#include <cctype>

#include "mirandol/server/wire.h"

namespace mirandol::server {

namespace {

constexpr std::string_view CRLF = "\r\n";

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Collects the child lines of the operation element (UTF-8, escaped).
class Children {
  public:
    // Only text values are escaped; the other kinds are produced by formatters.
    void text(std::string_view name, std::string_view value) { add(name, escapeText(value)); }
    void integer(std::string_view name, int32_t value) { add(name, std::to_string(value)); }
    void boolean(std::string_view name, bool value) { add(name, value ? "1" : "0"); }
    void decimal(std::string_view name, double value) { add(name, formatDecimal(value)); }
    void dateTime(std::string_view name, const common::DateTime& value) {
        add(name, formatDateTime(value));
    }
    bool empty() const { return lines_.empty(); }
    const std::string& lines() const { return lines_; }

  private:
    // Each child becomes one line indented six spaces and ended by CRLF, so lines() can go
    // straight between the opening and closing tags. For example, integer("chid", 7) gives "
    // <chid>7</chid>\r\n".
    void add(std::string_view name, std::string_view value) {
        lines_.append("      <").append(name).append(">").append(value);
        lines_.append("</").append(name).append(">").append(CRLF);
    }
    std::string lines_;
};

// Writes chid, dtsn and ckwl in that order.
void carrierChildren(Children& c, const RequestParams& p) {
    c.integer("chid", p.chid);
    c.text("dtsn", p.dtsn);
    c.boolean("ckwl", p.ckwl);
}

// Startup and TicketInfo get no children, so buildRequest writes a self-closing element;
// TicketInfo carries its selector as an attribute instead.
Children childrenOf(RequestKind kind, const RequestParams& p) {
    Children c;
    switch (kind) {
        case RequestKind::Startup:
        case RequestKind::TicketInfo:
            break;
        case RequestKind::Produce:
            c.integer("tznr", p.tznr);
            c.integer("tpnr", p.tpnr);
            c.decimal("prei", p.prei);
            c.integer("pmod", p.pmod);
            c.integer("gesc", p.gesc);
            c.text("akad", p.akad);
            c.text("vorn", p.vorn);
            c.text("nacn", p.nacn);
            c.dateTime("fdat", p.fdat);
            // A depf of -1 means the child is left out.
            if (p.depf != -1) c.integer("depf", p.depf);
            if (p.chid != NoCarrier) carrierChildren(c, p);
            break;
        case RequestKind::ProduceNewCard:
            // For ProduceNewCard the carrier children come before srnr; for Produce they come
            // last.
            if (p.chid != NoCarrier) carrierChildren(c, p);
            c.integer("srnr", p.srnr);
            break;
        case RequestKind::WhitelistEntry:
            // WhitelistEntry always writes chid and dtsn, even for NoCarrier, and never writes
            // ckwl.
            c.integer("chid", p.chid);
            c.text("dtsn", p.dtsn);
            c.integer("tznr", p.tznr);
            c.integer("tpnr", p.tpnr);
            c.dateTime("fdat", p.fdat);
            c.dateTime("tdat", p.tdat);
            break;
        case RequestKind::SetStatus:
            c.text("srnr", p.srnrText);
            c.integer("stat", p.stat);
            // SetStatus writes the carrier's chid and dtsn without ckwl, and takes srnr as text
            // from srnrText.
            if (p.chid != NoCarrier) {
                c.integer("chid", p.chid);
                c.text("dtsn", p.dtsn);
            }
            break;
    }
    return c;
}

// The leading space lets the result be appended directly after the pinc attribute. Every kind
// other than TicketInfo gets an empty string.
std::string attributesOf(RequestKind kind, const RequestParams& p) {
    if (kind != RequestKind::TicketInfo) return {};
    if (p.ticketInfoByCode) return " imaq=\"" + escapeText(p.imaq) + "\"";
    return " srnr=\"" + std::to_string(p.srnr) + "\"";
}

}  // namespace

std::string requestUrl(std::string_view address, uint16_t port, bool tls) {
    std::string url(address);
    if (port == 80 || port == 443) {
        if (!url.empty() && url.back() != '/') url.push_back('/');
    } else {
        if (!url.empty() && url.back() == '/') url.pop_back();
        url.append(":").append(std::to_string(port)).append("/");
    }
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        url.insert(0, tls ? "https://" : "http://");
    return url + "qlcard";
}

// Produce and ProduceNewCard share one element and differ only in their children. The empty result
// after the switch covers values outside the enumeration.
std::string_view requestElement(RequestKind kind) {
    switch (kind) {
        case RequestKind::Startup:
            return "qlPaycardStartup";
        case RequestKind::Produce:
        case RequestKind::ProduceNewCard:
            return "qlPaycardProduce";
        case RequestKind::SetStatus:
            return "qlPaycardStatus";
        case RequestKind::TicketInfo:
            return "qlTicketInfo";
        case RequestKind::WhitelistEntry:
            return "qlWhitelistEntry";
    }
    return {};
}

// The reply names do not always mirror the request names: SetStatus sends qlPaycardStatus but is
// answered with qlPaycardSetStatusResult. decodeReply uses these names as the root of its key
// paths.
std::string_view replyElement(RequestKind kind) {
    switch (kind) {
        case RequestKind::Startup:
            return "qlPaycardStartupResult";
        case RequestKind::Produce:
        case RequestKind::ProduceNewCard:
            return "qlPaycardProduceResult";
        case RequestKind::SetStatus:
            return "qlPaycardSetStatusResult";
        case RequestKind::TicketInfo:
            return "qlTicketInfoResult";
        case RequestKind::WhitelistEntry:
            return "qlWhitelistResult";
    }
    return {};
}

// The PIN is passed separately from `params` so that the log copy can be built with a masked
// value.
std::string buildRequest(RequestKind kind, const RequestParams& params, int32_t qlid,
                         std::string_view pin) {
    const std::string_view element = requestElement(kind);
    const Children children = childrenOf(kind, params);

    std::string body;
    // reserve only presizes the buffer; the string still grows if the envelope turns out larger.
    body.reserve(512 + children.lines().size());
    body.append("<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\" ?>")
        .append(CRLF);
    body.append("<soap:Envelope xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" ")
        .append("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ")
        .append("xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">")
        .append(CRLF);
    body.append("  <soap:Body>").append(CRLF);
    body.append("    <pcard>").append(CRLF);
    body.append("    <").append(element).append(" qlid=\"").append(std::to_string(qlid));
    // The PIN is escaped like any other text (a PIN of digits is unchanged).
    body.append("\" pinc=\"").append(escapeText(pin)).append("\"");
    body.append(attributesOf(kind, params));
    // With no children the element is closed in place, after its attributes.
    if (children.empty()) {
        body.append("/>").append(CRLF);
    } else {
        body.append(">").append(CRLF).append(children.lines());
        body.append("    </").append(element).append(">").append(CRLF);
    }
    body.append("    </pcard>").append(CRLF);
    body.append("  </soap:Body>").append(CRLF);
    body.append("</soap:Envelope>").append(CRLF);
    // The body is assembled in UTF-8 and converted as the last step, so its bytes match the
    // windows-1252 declaration written first.
    return toWindows1252(body);
}

}  // namespace mirandol::server
