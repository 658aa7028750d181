// Loads a mask file image from the fuzzer's bytes, selects each mask and
// expands the text of every text object with a few variables set.
#include <cstddef>
#include <cstdint>

#include "vendrix/tick_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CTickObject ticket;
    ticket.SetData(1, 1234567);
    ticket.SetData(2, 3.25);
    ticket.SetData(3, "a~b#c|d");
    ticket.SetData(4, static_cast<std::time_t>(1516802700));
    if (ticket.LoadMaskFile(data, static_cast<int64_t>(size)) != 0) return 0;
    const int32_t masks = ticket.GetNumOfMasks();
    for (int32_t m = 0; m < masks && m < 16; ++m) {
        if (ticket.SelectMask(m) != 0) continue;
        for (const MaskObject& o : ticket.GetObjects()) {
            if (o.prop.type == kObjText || o.prop.type == kObjText2)
                ticket.CreateLine(o.text().c_str());
        }
        ticket.FindPlaceholder(3);
        ticket.HasCarrierVariable();
    }
    return 0;
}
