// windows-1252 on the wire: the code page itself lives in common/.
#include "common/windows1252.h"
#include "mirandol/server/wire.h"

namespace mirandol::server {

std::string toWindows1252(std::string_view utf8) {
    return common::Utf8ToWindows1252Lossy(utf8);
}

std::string fromWindows1252(std::string_view bytes) { return common::Windows1252ToUtf8(bytes); }

}  // namespace mirandol::server
