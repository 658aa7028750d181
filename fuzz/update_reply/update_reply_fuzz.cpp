// The update service's reply with arbitrary bytes, and the local names of
// whatever file names it lists. Whatever arrives: no more entries than the
// reply holds, and no local name that could leave the Update folder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mirandol/server/update_reply.h"

using namespace mirandol::server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reply = DecodeVersionsReply(text);
    if (!reply) return 0;
    if (reply->files.size() > size) std::abort();
    for (const TFileUpdate& file : reply->files) {
        if (!file.needed || file.ready) std::abort();
        const auto name = LocalFileName(file.filename);
        if (!name) continue;
        if (name->empty() || *name == "." || *name == ".." ||
            name->find('/') != std::string::npos || name->find('\0') != std::string::npos)
            std::abort();
        // The base address is the server's own; only the file name part is ours to escape.
        if (DownloadUrl("", file.filename).find_first_of(" #?", 1) != std::string::npos)
            std::abort();
    }
    return 0;
}
