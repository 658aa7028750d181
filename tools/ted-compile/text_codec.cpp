// windows-1252 <-> UTF-8 for the texts of mask files. A source text the code
// page cannot hold is refused rather than changed.
#include "common/windows1252.h"
#include "ted_source.h"

namespace ted {

std::string Utf8ToCp1252(const std::string& text) {
    auto out = common::Utf8ToWindows1252(text);
    if (!out) throw SourceError("text is not UTF-8 or holds a character not in windows-1252");
    return *out;
}

std::string Cp1252ToUtf8(const std::string& text) { return common::Windows1252ToUtf8(text); }

}  // namespace ted
