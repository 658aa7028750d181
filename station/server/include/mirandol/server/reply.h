// Decoding of the guest-card server's replies.
//
// Every value except the startup tables is found by a key path such as
// "qlPaycardProduceResult;ticket;vorn": the reply element's name (at any
// depth, without prefix), then one name per level, each a direct child of
// the one before. The value is the first text part after the last name's
// start tag (empty when its end tag comes first). An element written as an
// empty-element tag is not found; CDATA sections, comments and processing
// instructions are not seen. Reply texts are UTF-8 here (the body has been
// taken as windows-1252 before).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mirandol/server/records.h"
#include "mirandol/server/wire.h"

namespace mirandol::server {

class KeyPathScanner {
  public:
    // The document must stay alive as long as the scanner.
    explicit KeyPathScanner(std::string_view utf8Document) : document_(utf8Document) {}

    // Each path gives the result of its own scan from the document's start
    // (nullopt = not found). The paths are answered together in one pass,
    // which ends as soon as every path is settled. Values are as the XML
    // parser resolved them, before the second decoding pass.
    std::vector<std::optional<std::string>> lookup(std::span<const std::string> paths) const;
    std::optional<std::string> lookup(const std::string& path) const;

  private:
    std::string_view document_;
};

// The client's own result codes, beside the server's rslt values.
// No exchange (transport failure, no answer in time, an impossible date):
inline constexpr int32_t kResultFailed = -1;
// A reply without a findable rslt, or startup tables that cannot be read:
inline constexpr int32_t kResultUndecodable = -13;

// Outcome of decoding one reply.
//   ok      : a reply with a findable rslt was decoded (the operation
//             "returns true"), whether the server accepted or refused;
//   result  : rslt, or kResultUndecodable or kResultFailed;
//   message : the server's info on a refusal, or the decoding message.
struct ReplyOutcome {
    bool ok = false;
    int32_t result = kResultFailed;
    std::string message;
};

// The records one exchange may fill.
struct ReplyRecords {
    TProfile profile;
    TProduceResponse produce;
    TWhitelistEntryResponse whitelist;
    TTIC ticketInfo;
};

// Decodes the reply of `kind` into the matching member of `records`.
// `today` (00:00:00) decides which price rows of a startup reply have
// expired. Never throws for malformed input.
ReplyOutcome decodeReply(RequestKind kind, std::string_view utf8Reply, ReplyRecords& records,
                         const common::DateTime& today);

// The startup tables alone (document part of a startup reply). Throws
// ConversionError for a table value that cannot be converted; returns false
// when the document is not well-formed or has no startup result element.
bool decodeStartupTables(std::string_view utf8Reply, TProfile& profile);

// Removes price rows that ended before `today`, then the card types and
// person categories whose last price row went with them.
void pruneExpiredPrices(TProfile& profile, const common::DateTime& today);

}  // namespace mirandol::server
