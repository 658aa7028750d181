// windows-1252 <-> UTF-8 for the texts of mask files. A source text the code
// page cannot hold is refused rather than changed.
#include "common/windows1252.h"
#include "ted_source.h"

namespace ted {

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (!common::NextUtf8CodePoint(text, i, c)) throw SourceError("text is not UTF-8");
        const auto byte = common::Windows1252Byte(c);
        if (!byte) throw SourceError("character not in windows-1252");
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string Cp1252ToUtf8(const std::string& text) { return common::Windows1252ToUtf8(text); }

}  // namespace ted
