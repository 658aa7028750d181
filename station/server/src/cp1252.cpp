// windows-1252 on the wire: the code page itself lives in common/.
#include "common/windows1252.h"
#include "mirandol/server/wire.h"

namespace mirandol::server {

std::string toWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {  // the common case: plain ASCII
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c = 0;
        std::optional<unsigned char> byte;
        if (common::NextUtf8CodePoint(utf8, i, c)) byte = common::Windows1252Byte(c);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

std::string fromWindows1252(std::string_view bytes) { return common::Windows1252ToUtf8(bytes); }

}  // namespace mirandol::server
