// What crosses the wire to the guest-card server: the request URL, the text
// and value encodings, and the request envelope of every operation.
//
// Request body (every line ends in CR LF, the last one too):
//
//   <?xml version="1.0" encoding="windows-1252" standalone="yes" ?>
//   <soap:Envelope xmlns:xsd="..." xmlns:xsi="..." xmlns:soap="...">
//     <soap:Body>
//       <pcard>
//       <ELEMENT qlid="N" pinc="PIN" ATTRS>        (ends in "/>" without children)
//         <name>value</name>                       (six blanks, one line per child)
//       </ELEMENT>
//       </pcard>
//     </soap:Body>
//   </soap:Envelope>
//
// The whole body is windows-1252; texts are escaped so that "&" ends up
// doubled in front of every entity (a<b goes out as a&amp;lt;b), and the
// reply decoding undoes exactly that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mirandol/server/records.h"

namespace mirandol::server {

// ---- windows-1252 ---------------------------------------------------------

// UTF-8 to windows-1252; characters it cannot represent (and bytes that are
// not valid UTF-8) become "?". The five byte values windows-1252 leaves
// unassigned map to and from U+0081, U+008D, U+008F, U+0090 and U+009D, so
// that any byte string survives the round trip.
std::string toWindows1252(std::string_view utf8);
std::string fromWindows1252(std::string_view bytes);

// ---- texts and values -------------------------------------------------------

// Escaping of request texts: "<", ">", double quote, "'" and then "&" are
// replaced in that order, so the "&" of the first four entities is escaped
// again.
std::string escapeText(std::string_view text);
// The second decoding pass of reply texts: "&amp;", "&lt;", "&gt;", "&quot;"
// and "&apos;" are replaced in that order, case-insensitively, each pass over
// the result of the one before.
std::string unescapeText(std::string_view text);

// Integer: optional leading blanks, optional sign, decimal digits, fits in
// 32 bits; anything else gives `fallback`.
int32_t toInt(std::string_view text, int32_t fallback = 0);
bool parseInt(std::string_view text, int32_t& out);
// Decimal with "." whatever the locale; invalid text gives 0.
double toDecimal(std::string_view text);
// "%.2f" with "." and no grouping, independent of the locale.
std::string formatDecimal(double value);
// "YYYY-MM-DDTHH:MM:SS".
std::string formatDateTime(const common::DateTime& value);

// Date-time by character position (1-based: year 1-4, month 6-7, day 9-10,
// hour 12-13, minute 15-16, second 18-19); separators are not examined.
// Lenient form (key-path values): a part that is not a number takes its
// default (1900, 1, 1, 0, 0, 0). Strict form (startup tables): every part
// must be a number. Both throw ConversionError for an impossible date.
struct ConversionError : std::exception {
    explicit ConversionError(std::string m) : message(std::move(m)) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
};
common::DateTime toDateTimeLenient(std::string_view text);
common::DateTime toDateTimeStrict(std::string_view text);

// ---- request URL -------------------------------------------------------------

// URL of the server from "SOAP URL", "SOAP Port" and "SOAP SSL", ending in
// "qlcard".
std::string requestUrl(std::string_view address, uint16_t port, bool tls);

// ---- requests ----------------------------------------------------------------

enum class RequestKind : uint8_t {
    Startup = 0,
    Produce = 1,
    SetStatus = 2,
    TicketInfo = 3,
    WhitelistEntry = 4,
    ProduceNewCard = 5,
};

std::string_view requestElement(RequestKind kind);
std::string_view replyElement(RequestKind kind);

// The parameters a request may carry; each kind uses its own subset.
struct RequestParams {
    int32_t tznr = 0, tpnr = 0, pmod = 0, gesc = 0, depf = -1, chid = 12, stat = 0;
    double prei = 0;
    common::DateTime fdat, tdat;
    std::string akad, vorn, nacn, dtsn, imaq;
    bool ckwl = false;
    std::string srnrText;  // status requests
    int32_t srnr = 0;      // new card, ticket info by serial number
    bool ticketInfoByCode = false;
};

// The chid value that stands for "no data carrier" (paper ticket).
inline constexpr int32_t NoCarrier = 12;

// The complete request body in windows-1252.
std::string buildRequest(RequestKind kind, const RequestParams& params, int32_t qlid,
                         std::string_view pin);

}  // namespace mirandol::server
