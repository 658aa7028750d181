// C interface of the photo functions.
#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

using vendrix::Guarded;
using vendrix::WithTicket;

namespace {

bool InToneRange(int32_t value) {
    // Both ends are included: -100 and 100 pass, while 101 fails.
    return value >= -100 && value <= 100;
}

}  // namespace

extern "C" {

VX_API int32_t VX_AcquirePhoto(const char* path, int32_t width, int32_t height, int32_t quality,
                               int32_t video) {
    // A static call that needs no ticket handle.
    return Guarded([&] { return CTickObject::AcquirePhoto(path, width, height, quality, video); });
}

VX_API int32_t VX_LoadAcquired(int32_t image, const char* path, int32_t index) {
    return WithTicket(image, [&](CTickObject& t) { return t.LoadAcquired(path, index); });
}

VX_API int32_t VX_LoadAcquiredImage(int32_t image, const uint8_t* bytes, int32_t length,
                                    int32_t index) {
    // Same as VX_LoadAcquired, but the photo comes from bytes in memory instead of a path.
    return WithTicket(image, [&](CTickObject& t) { return t.LoadAcquired(bytes, length, index); });
}

VX_API int32_t VX_DeleteAcquired(int32_t image, int32_t index) {
    return WithTicket(image, [&](CTickObject& t) { return t.DeleteAcquired(index); });
}

VX_API int32_t VX_SaveAcquired(int32_t image, const char* path, int32_t index) {
    return WithTicket(image, [&](CTickObject& t) { return t.SaveAcquired(path, index); });
}

VX_API int32_t VX_SaveAcquiredJpg(int32_t image, const char* path, int32_t index, int32_t level) {
    return WithTicket(image, [&](CTickObject& t) { return t.SaveAcquiredJpg(path, index, level); });
}

VX_API int32_t VX_SetAcquiredIntensity(int32_t image, int32_t value) {
    return WithTicket(image, [&](CTickObject& t) -> int32_t {
        // An out-of-range value answers VX_E_TEXT and leaves the setting unchanged.
        if (!InToneRange(value)) return VX_E_TEXT;
        t.SetAcquiredIntensity(value);
        return 0;
    });
}

VX_API int32_t VX_SetAcquiredContrast(int32_t image, int32_t value) {
    return WithTicket(image, [&](CTickObject& t) -> int32_t {
        if (!InToneRange(value)) return VX_E_TEXT;
        t.SetAcquiredContrast(value);
        return 0;
    });
}

}  // extern "C"
