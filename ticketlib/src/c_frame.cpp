// C interface: handles, library settings, versions and texts.
#include <cstring>

#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

using namespace vendrix;

namespace {

// A text answered by Zorlink32 copied into the caller's buffer.
int32_t CopyText(const char* text, char* buffer) {
    // No length is passed, so the caller's buffer must hold the whole text and its terminator. A
    // null buffer answers VX_E_HANDLE and copies nothing.
    if (!buffer) return VX_E_HANDLE;
    std::strcpy(buffer, text);
    return 0;
}

// The free slot is checked before the driver is built, so no port is opened when the table is
// full. A negative Open result is returned as is and the driver is destroyed with its unique_ptr.
// Otherwise AddDevice's answer is returned as the handle.
int32_t OpenDevice(int32_t port, int32_t baud, int32_t opos) {
    return Guarded([&]() -> int32_t {
        if (!HasFreeDeviceSlot()) return VX_E_HANDLE;
        auto device = std::make_unique<CPrinterDriver>(port, baud, opos);
        const int32_t r = device->Open();
        if (r < 0) return r;
        return AddDevice(std::move(device));
    });
}

}  // namespace

extern "C" {

// Same as the Ex form with the driver's default baud and 0 for opos.
VX_API int32_t VX_GetDeviceHandle(int32_t port) {
    return OpenDevice(port, CPrinterDriver::kDefaultBaud, 0);
}

VX_API int32_t VX_GetDeviceHandleEx(int32_t port, int32_t baud, int32_t opos) {
    return OpenDevice(port, baud, opos);
}

VX_API int32_t VX_GetImageHandle(const char* maskFile) {
    return Guarded([&]() -> int32_t {
        auto ticket = std::make_unique<CTickObject>(maskFile);
        // A negative mask-file status is returned and the ticket is discarded, so no handle is
        // taken for a file that failed to load.
        if (ticket->GetMaskFileStatus() < 0) return ticket->GetMaskFileStatus();
        return AddTicket(std::move(ticket));
    });
}

VX_API int32_t VX_CloseHandle(int32_t handle) {
    return Guarded([&] { return Close(handle); });
}

VX_API int32_t VX_GetVersionNumber(void) {
    return VX_VERSION_NUMBER;
}

VX_API int32_t VX_GetVENDRIXVersion(void) {
    return VX_VERSION_NUMBER;
}

VX_API int32_t VX_GetZORLINKVersion(void) {
    return Guarded([] { return ZR_GetZORLINKVersion(); });
}

VX_API int32_t VX_GetVersion(int32_t device, char* buffer) {
    return WithZrHandle(device, ZrHandle::Comm, [&](int32_t comm) {
        // A null text from Zorlink32 gives Zorlink32's own error code rather than a text.
        const char* text = ZR_GetVersion(comm, 0);
        return text ? CopyText(text, buffer) : GetZRError();
    });
}

VX_API int32_t VX_GetZRVersion(int32_t device, char* buffer) {
    return VX_GetVersion(device, buffer);
}

VX_API int32_t VX_SetCompanyID(int32_t companyId, int32_t index) {
    return Guarded([&] { return ZR_SetCompanyID(companyId, index); });
}

VX_API int32_t VX_SetApplicationID(int32_t applicationId, int32_t index) {
    return Guarded([&] { return ZR_SetApplicationID(applicationId, index); });
}

VX_API int32_t VX_SetVendorID(int32_t vendorId) {
    return Guarded([&] {
        // ZR_SetVendorID gives no answer that is passed on, so the call answers 0.
        ZR_SetVendorID(vendorId);
        return 0;
    });
}

VX_API int32_t VX_GetGlobalAPID(void) {
    return Guarded([] { return ZR_GetGlobalAPID(); });
}

VX_API int32_t VX_GetGlobalCOID(void) {
    return Guarded([] { return ZR_GetGlobalCOID(); });
}

VX_API int32_t VX_GetGlobalCOMP(void) {
    return VX_GetGlobalCOID();
}

VX_API int32_t VX_SetCommRepeats(int32_t count) {
    return Guarded([&] { return ZR_SetCommRepeats(count); });
}

VX_API ZRIdleFunc VX_SetIdleFunc(ZRIdleFunc func) {
    return Guarded([&] {
        // Once the caller installs an idle function, the library state no longer counts the idle
        // callback as its own. The answer is whatever ZR_SetIdleFunc answers.
        State().ownIdleCallback = false;
        return ZR_SetIdleFunc(func);
    });
}

VX_API int32_t VX_SetTDFPath(const char* path) {
    return Guarded([&] { return ZR_SetTDFPath(path); });
}

VX_API int32_t VX_SetTDFImage(const void* image, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return Guarded([&] { return ZR_SetTDFImage(image, apid, lowCoid, highCoid); });
}

VX_API int32_t VX_SetTDFilename(const char* name, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return Guarded([&] { return ZR_SetTDFilename(name, apid, lowCoid, highCoid); });
}

VX_API int32_t VX_GetError(void) {
    return Guarded([] { return ZR_GetError(); });
}

VX_API int32_t VX_SetConstants(int32_t device, int32_t a, int32_t b) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        d.SetConstants(a, b);
        return 0;
    });
}

VX_API int32_t VX_SetZRConstants(int32_t device, int32_t a, int32_t b) {
    return VX_SetConstants(device, a, b);
}

VX_API int32_t VX_SetProgressFunc(int32_t device, VXProgressFunc func) {
    return WithDevice(device, Setting(&CPrinterDriver::SetProgressFunc, func));
}

VX_API int32_t VX_GetErrorText(int32_t device, char* buffer) {
    return WithZrHandle(device, ZrHandle::Comm, [&](int32_t comm) -> int32_t {
        const CPrinterDriver* d = Device(device);
        // The driver's own error text wins only when the device has a driver name and a non-empty
        // last error text. Otherwise Zorlink32's text for the comm handle is used.
        const bool printSystem = d && !d->GetDriverName().empty() && *d->GetLastErrorText();
        const char* text = printSystem ? d->GetLastErrorText() : ZR_GetErrorText(comm);
        // A null or empty text answers VX_E_NO_TEXT and leaves the buffer untouched.
        if (!text || !*text) return VX_E_NO_TEXT;
        return CopyText(text, buffer);
    });
}

VX_API int32_t VX_SetText(int32_t index, const char* text) {
    return Guarded([&]() -> int32_t {
        // The index must lie in 0..kDialogTexts-1 and the text must be at most kMaxDialogText
        // characters long, the limit itself included.
        if (index < 0 || index >= kDialogTexts || !text) return VX_E_TEXT;
        if (std::strlen(text) > kMaxDialogText) return VX_E_TEXT;
        State().dialogTexts[static_cast<std::size_t>(index)] = text;
        return 0;
    });
}

// The cases are expanded from the VX_ERRORS table, one per entry. Any code not in the table gives
// an empty text.
VX_API const char* VX_GetErrorCodeText(int32_t code) {
    switch (code) {
#define VX_ERROR_TEXT(name, number, text) \
    case number:                          \
        return text;
        VX_ERRORS(VX_ERROR_TEXT)
#undef VX_ERROR_TEXT
        default:
            return "";
    }
}

}  // extern "C"
