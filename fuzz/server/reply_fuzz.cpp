// Reply decoding of every operation with arbitrary bytes. The first byte
// picks the operation; the rest is the reply body as it would come off the
// wire (windows-1252). Whatever arrives, the outcome must be one the client
// can report: a decoded rslt, -13 (undecodable) or -1 (impossible date).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mirandol/server/reply.h"

using namespace mirandol::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<RequestKind>(data[0] % 6);
    const std::string text =
        fromWindows1252(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ReplyRecords records;
    const ReplyOutcome out = decodeReply(kind, text, records, common::DateTime{2026, 12, 12, 0, 0, 0});
    if (!out.ok && out.result != -1 && out.result != -13) std::abort();
    if (out.ok && out.result >= 0 && kind == RequestKind::Startup && out.result != 0) std::abort();
    if (out.ok)  // a failed startup hands over its partial profile unpruned
        for (const auto& price : records.profile.prices)
            if (price.tdat < common::DateTime{2026, 12, 12, 0, 0, 0}) std::abort();
    return 0;
}
