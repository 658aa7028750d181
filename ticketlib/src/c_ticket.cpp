// C interface of the ticket object: mask files, masks and ticket variables.
#include <cstdio>
#include <cstring>

#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

using namespace vendrix;

namespace {

int32_t WriteNumber(char* text, int32_t value) {
    if (!text) return VX_E_HANDLE;
    // The text must hold up to 11 characters plus the terminator, as in -2147483648.
    std::sprintf(text, "%d", value);
    return 0;
}

// Codes 1..11 each select one header field. Any other code answers VX_E_RANGE.
int32_t WriteMaskInfo(const MASK_HEADER& m, char* text, int32_t code) {
    switch (code) {
        case 1:
            return WriteNumber(text, m.info8);
        case 2:
            return WriteNumber(text, m.objectCount);
        case 3: {
            if (!text) return VX_E_HANDLE;
            // The name field may fill its array with no terminator, so the length is capped at the
            // field size. The terminator is then added, so the text needs room for sizeof name
            // plus one.
            const std::size_t n = strnlen(m.name, sizeof m.name);
            std::memcpy(text, m.name, n);
            text[n] = '\0';
            return 0;
        }
        case 4:
            return WriteNumber(text, m.width);
        case 5:
            return WriteNumber(text, m.height);
        case 6:
            return WriteNumber(text, m.xOffset);
        case 7:
            return WriteNumber(text, m.yOffset);
        case 8:
            return WriteNumber(text, m.info12);
        case 9:
            return WriteNumber(text, m.info16);
        case 10:
            return WriteNumber(text, m.flags);
        case 11:
            return WriteNumber(text, m.varnishIndex);
        default:
            return VX_E_RANGE;
    }
}

}  // namespace

extern "C" {

VX_API int32_t VX_LoadMaskFile(int32_t image, const char* path) {
    return WithTicket(image, [&](CTickObject& t) { return t.LoadMaskFile(path); });
}

VX_API int32_t VX_QueryFileInfo(int32_t image, char* text, int32_t code) {
    return WithTicket(image, [&](CTickObject& t) -> int32_t {
        const MASKFILE_HEADER* h = t.GetMaskFileHeader();
        // A null header, with no mask file loaded, answers VX_E_MASK_INDEX.
        if (!h) return VX_E_MASK_INDEX;
        // Codes 2..8 name the header integers at offsets 16, 20, 24, 28, 8, 12, 32.
        static constexpr int kInfoIndex[] = {2, 3, 4, 5, 0, 1, 6};
        if (code == 1) return WriteNumber(text, h->maskCount);
        // For example, code 6 gives kInfoIndex[4], which is 0, so info[0] is written.
        if (code >= 2 && code <= 8) return WriteNumber(text, h->info[kInfoIndex[code - 2]]);
        // Code 0, negative codes and codes above 8 answer VX_E_RANGE.
        return VX_E_RANGE;
    });
}

VX_API int32_t VX_QueryMaskInfo(int32_t image, char* text, int32_t mask, int32_t code) {
    return WithTicket(image, [&](CTickObject& t) -> int32_t {
        const MASK_HEADER* m = t.GetMaskHeader(mask);
        return m ? WriteMaskInfo(*m, text, code) : VX_E_MASK_INDEX;
    });
}

VX_API int32_t VX_GetNumOfOptMasks(int32_t image) {
    return WithTicket(image, [](CTickObject& t) { return t.GetNumOfMasks(); });
}

VX_API int32_t VX_SelectOptMask(int32_t image, int32_t mask) {
    return WithTicket(image, [&](CTickObject& t) { return t.SelectMask(mask); });
}

VX_API int32_t VX_RemoveVars(int32_t image) {
    return WithTicket(image, [](CTickObject& t) {
        t.RemoveVars();
        return 0;
    });
}

VX_API int32_t VX_SetTicketIData(int32_t image, int32_t number, int32_t value) {
    return WithTicket(image, [&](CTickObject& t) { return t.SetData(number, value); });
}

VX_API int32_t VX_SetTicketDData(int32_t image, int32_t number, double value) {
    return WithTicket(image, [&](CTickObject& t) { return t.SetData(number, value); });
}

VX_API int32_t VX_SetTicketCData(int32_t image, int32_t number, const char* text) {
    return WithTicket(image, [&](CTickObject& t) { return t.SetData(number, text); });
}

VX_API int32_t VX_SetTicketTData(int32_t image, int32_t number, int32_t day, int32_t month,
                                 int32_t year, int32_t hour, int32_t minute, int32_t second) {
    return WithTicket(image, [&](CTickObject& t) {
        // Unlike the production dates, nothing here is range-checked. Month 1 is stored as 0 and
        // year 2024 as 124.
        const ZRTime time{second, minute, hour, day, month - 1, year % 1900};
        return t.SetData(number, time);
    });
}

VX_API int32_t VX_GetTicketVariable(int32_t image, int32_t number, char* text) {
    return WithTicket(image, [&](CTickObject& t) -> int32_t {
        if (!text) return VX_E_HANDLE;
        // The text is copied even when the variable does not exist. Only the answer tells the two
        // cases apart: Zorlink32's error when Find fails.
        std::strcpy(text, t.GetCharVariable(number));
        return t.Variables().Find(number) ? 0 : GetZRError();
    });
}

VX_API int32_t VX_SetBarcode(int32_t image, int32_t x, int32_t y, int32_t a, int32_t b,
                             const char* digits) {
    return WithTicket(image, [&](CTickObject& t) { return t.SetBarcode(x, y, a, b, digits); });
}

VX_API int32_t VX_SetIntegratedBarcode(int32_t image, const char* text) {
    return WithTicket(image, [&](CTickObject& t) { return t.SetBarcode(text); });
}

VX_API int32_t VX_SetPrnPosition(int32_t image, int32_t x, int32_t y) {
    return WithTicket(image, [&](CTickObject& t) {
        // 7.9 dots per millimetre, truncated towards zero.
        const auto dots = [](int32_t mm) { return static_cast<int32_t>(int64_t{mm} * 79 / 10); };
        // For example, 10 mm gives 790/10 = 79 dots, 3 mm gives 237/10 = 23, and -3 mm gives -23.
        // The product is formed in 64 bits so that a large mm cannot overflow.
        t.SetPrnPosition(dots(x), dots(y));
        return 0;
    });
}

VX_API int32_t VX_SuppressBlack(int32_t image, int32_t flag) {
    return WithTicket(image, Setting(&CTickObject::SuppressBlack, flag));
}

VX_API int32_t VX_SuppressVarnish(int32_t image, int32_t flag) {
    return WithTicket(image, Setting(&CTickObject::SuppressVarnish, flag));
}

VX_API int32_t VX_SetCoding(int32_t image, int32_t flag) {
    return WithTicket(image, Setting(&CTickObject::SetCoding, flag));
}

VX_API int32_t VX_SetPrinting(int32_t image, int32_t flag) {
    return WithTicket(image, Setting(&CTickObject::SetPrinting, flag));
}

VX_API int32_t VX_ReadTicketTrack(int32_t image, int32_t device) {
    return WithTicket(image, [&](CTickObject& t) {
        // The ticket handle is checked first, then the device handle.
        return WithDevice(device, [&](CPrinterDriver& d) { return t.ReadTrack(d); });
    });
}

}  // extern "C"
