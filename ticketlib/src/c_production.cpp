// Exports of ticket production and of the carrier operations with progress.
#include <optional>

#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

using vendrix::WithDevice;
using vendrix::WithTicket;

namespace {

// 130 years after 1900 is 2030, the last year accepted.
constexpr int32_t kLastTicketYear = 130;  // years counted from 1900

// A date of the caller (month 1..12, year with four digits) as the device
// library's record at 00:00:00; none when it is out of range.
std::optional<ZRTime> TicketDate(int32_t day, int32_t month, int32_t year) {
    // For example, 2024 gives 124 and 1999 gives 99. A year such as 1850 gives 1850, which the
    // range check then rejects.
    const int32_t years = year % 1900;
    // The day is not checked against the month, so 31 February passes.
    if (years < 0 || years > kLastTicketYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // Fields go seconds, minutes, hours, day, month, year, and the month is stored from zero:
    // month 1 becomes 0 and month 12 becomes 11.
    return ZRTime{0, 0, 0, day, month - 1, years};
}

// `body(device, time)` with the checked date; all three zero give no date
// where `allowNone` says so.
template <typename Fn>
int32_t WithDate(int32_t device, int32_t day, int32_t month, int32_t year, bool allowNone,
                 Fn&& body) {
    return WithDevice(device, [&](CPrinterDriver& d) -> int32_t {
        // A date of 0/0/0 means no date only where allowNone holds. Elsewhere day 0 fails the
        // range check.
        if (allowNone && day == 0 && month == 0 && year == 0) return body(d, nullptr);
        const auto time = TicketDate(day, month, year);
        // When the date is out of range the body never runs and the answer is VX_E_RANGE.
        return time ? body(d, &*time) : VX_E_RANGE;
    });
}

}  // namespace

extern "C" {

VX_API int32_t VX_ProduceTicket(int32_t image, int32_t device, int32_t day, int32_t month,
                                int32_t year) {
    // The ticket handle is checked first, then the device handle. ProduceTicket always gets a
    // date, so 0/0/0 answers VX_E_RANGE.
    return WithTicket(image, [&](CTickObject& t) {
        return WithDevice(device, [&](CPrinterDriver& d) -> int32_t {
            const auto time = TicketDate(day, month, year);
            return time ? t.ProduceTicket(d, &*time) : VX_E_RANGE;
        });
    });
}

VX_API int32_t VX_WriteTrack(int32_t device, int32_t day, int32_t month, int32_t year) {
    return WithDate(device, day, month, year, false,
                    [](CPrinterDriver& d, const ZRTime* t) { return d.WriteTrack(t); });
}

VX_API int32_t VX_WriteTrackCS(int32_t device, int32_t day, int32_t month, int32_t year,
                               int32_t checkVariable) {
    return WithDate(device, day, month, year, false, [&](CPrinterDriver& d, const ZRTime* t) {
        return d.WriteTrackCS(t, checkVariable);
    });
}

VX_API int32_t VX_UpdateTrack(int32_t device, int32_t day, int32_t month, int32_t year) {
    // Of the track writers, only UpdateTrack accepts 0/0/0, which it receives as a null date.
    return WithDate(device, day, month, year, true,
                    [](CPrinterDriver& d, const ZRTime* t) { return d.UpdateTrack(t); });
}

VX_API int32_t VX_UpdateTrackCS(int32_t device, int32_t day, int32_t month, int32_t year,
                                int32_t checkVariable) {
    return WithDate(device, day, month, year, false, [&](CPrinterDriver& d, const ZRTime* t) {
        return d.UpdateTrackCS(t, checkVariable);
    });
}

VX_API int32_t VX_WriteTrackNative(int32_t device, int32_t layer) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.WriteTrackNative(layer); });
}

VX_API int32_t VX_ReadDir(int32_t device, int32_t timeoutMs) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ReadDir(timeoutMs); });
}

VX_API int32_t VX_ReadDirEx(int32_t device, int32_t timeoutMs, int32_t keep) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ReadDirEx(timeoutMs, keep); });
}

VX_API int32_t VX__ReadDir(int32_t device, int32_t timeoutMs, int32_t keep) {
    // Calls ReadDirKeep, not the ReadDirEx that VX_ReadDirEx uses, although both take the same
    // arguments.
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ReadDirKeep(timeoutMs, keep); });
}

VX_API int32_t VX_ReadTrack(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.ReadTrack(); });
}

VX_API int32_t VX_ReadForUpdate(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.ReadForUpdate(); });
}

VX_API int32_t VX_SearchTrack(int32_t device, int32_t apid, int32_t coid) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.SearchTrack(apid, coid); });
}

VX_API int32_t VX_KillDir(int32_t device, int32_t layer) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.KillDir(layer); });
}

}  // extern "C"
