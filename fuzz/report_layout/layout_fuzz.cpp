// Layout files of the sales report ("Datenreport.fr3" in the station's
// folder): any text reads as a layout or as an error with its line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = mirandol::report::ParseReportLayout(text);
    if (const auto* error = std::get_if<mirandol::report::LayoutError>(&parsed)) {
        if (error->message.empty() || error->line < 0) __builtin_trap();
    }
    return 0;
}
