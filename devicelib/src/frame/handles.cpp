/*
 * Keeps comm and track records in two fixed tables of unique_ptr, built on first use as
 * function-local statics. Comm handles index their table directly; track handles are offset by
 * ZR_FIRST_TRACK_HANDLE. Creation takes the lowest empty slot with a non-throwing new, and lookup
 * gives null for out-of-range or empty slots. Closing destroys the record. The OS family in the
 * settings is detected once, when the first comm handle is created.
 */
#include "frame/handles.h"

#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <new>

#include "frame/settings.h"
#include "port/connection.h"

namespace zr {
namespace {

std::array<std::unique_ptr<ZRPort>, ZR_MAX_COMM_HANDLES>& portTable() {
    static std::array<std::unique_ptr<ZRPort>, ZR_MAX_COMM_HANDLES> table;
    return table;
}

std::array<std::unique_ptr<ZRTrack>, ZR_MAX_TRACK_HANDLES>& trackTable() {
    static std::array<std::unique_ptr<ZRTrack>, ZR_MAX_TRACK_HANDLES> table;
    return table;
}

// The parallel port path is chosen by the OS family; on Linux it is always
// the kernel's parallel-port device, recorded as kernel major minus 3.
int32_t detectOsFamily() {
    utsname u{};
    if (uname(&u) != 0) return 1;
    // atoi reads only the leading number: release "5.15.0" gives 5 and so 2; "3.10", or a release
    // that does not start with a digit, gives 1.
    int major = std::atoi(u.release);
    return major > 3 ? major - 3 : 1;
}

}  // namespace

ZRPort* portFor(int32_t handle) {
    if (!isCommHandle(handle)) return nullptr;
    return portTable()[static_cast<size_t>(handle)].get();
}

ZRTrack* trackFor(int32_t handle) {
    if (!isTrackHandle(handle)) return nullptr;
    return trackTable()[static_cast<size_t>(handle - ZR_FIRST_TRACK_HANDLE)].get();
}

int32_t createPort() {
    Settings& s = settings();
    if (s.osFamily < 0) s.osFamily = detectOsFamily();
    auto& table = portTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i]) continue;
        table[i].reset(new (std::nothrow) ZRPort(static_cast<int32_t>(i)));
        // When allocation fails the slot stays empty, so the next call tries it again.
        return table[i] ? static_cast<int32_t>(i) : ZR_E_MEMORY;
    }
    return ZR_E_HANDLE;
}

int32_t createTrack(ZRTrack** track) {
    auto& table = trackTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i]) continue;
        table[i].reset(new (std::nothrow) ZRTrack());
        if (!table[i]) return ZR_E_MEMORY;
        if (track) *track = table[i].get();
        // Slot 0 is handle 16 and slot 1023 is handle 1039.
        return static_cast<int32_t>(i) + ZR_FIRST_TRACK_HANDLE;
    }
    return ZR_E_HANDLE;
}

int32_t closeHandle(int32_t handle) {
    if (isTrackHandle(handle)) {
        auto& slot = trackTable()[static_cast<size_t>(handle - ZR_FIRST_TRACK_HANDLE)];
        if (!slot) return ZR_E_HANDLE;
        slot.reset();
        return ZR_OK;
    }
    if (!isCommHandle(handle)) return ZR_E_HANDLE;
    auto& slot = portTable()[static_cast<size_t>(handle)];
    if (!slot) return ZR_E_HANDLE;
    // The connection is shut down while the record still exists; reset() destroys it afterwards.
    shutdownConnection(handle, *slot);
    slot.reset();
    return ZR_OK;
}

}  // namespace zr
