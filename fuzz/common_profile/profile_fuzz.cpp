// Profile files are edited by hand: any text must parse, and a key written
// into it must read back, also after the text is written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    common::ProfileDocument doc = common::ProfileDocument::fromText(text);
    for (const std::string& section : doc.sections()) {
        for (const std::string& key : doc.keys(section)) {
            if (!doc.value(section, key)) std::abort();  // every listed key can be read
            (void)doc.readInt(section, key, 0);
        }
    }
    (void)common::profileInt(text, -1);

    const std::string value = "v" + std::to_string(size) + " x";
    doc.write("Optionen", "Device External Antenna", value);
    if (doc.value("optionen", "device external antenna") != value) std::abort();
    const auto again = common::ProfileDocument::fromText(doc.text());
    if (again.value("OPTIONEN", "Device External Antenna") != value) std::abort();
    return 0;
}
