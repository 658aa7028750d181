// C interface: handles, library settings, versions and texts.
#include <cstring>

#include "handles.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

using namespace vendrix;

namespace {

// A text answered by Zorlink32 copied into the caller's buffer.
int32_t CopyText(const char* text, char* buffer) {
    if (!buffer) return -1;
    std::strcpy(buffer, text);
    return 0;
}

int32_t OpenDevice(int32_t port, int32_t baud, int32_t opos) {
    if (!HasFreeDeviceSlot()) return -1;
    auto device = std::make_unique<CPrinterDriver>(port, baud, opos);
    const int32_t r = device->Open();
    if (r < 0) return r;
    return AddDevice(std::move(device));
}

}  // namespace

extern "C" {

VX_API int32_t VX_GetDeviceHandle(int32_t port) {
    return OpenDevice(port, CPrinterDriver::kDefaultBaud, 0);
}

VX_API int32_t VX_GetDeviceHandleEx(int32_t port, int32_t baud, int32_t opos) {
    return OpenDevice(port, baud, opos);
}

VX_API int32_t VX_GetImageHandle(const char* maskFile) {
    try {
        auto ticket = std::make_unique<CTickObject>(maskFile);
        if (ticket->GetMaskFileStatus() < 0) return ticket->GetMaskFileStatus();
        return AddTicket(std::move(ticket));
    } catch (...) {
        return -1;
    }
}

VX_API int32_t VX_CloseHandle(int32_t handle) {
    return Close(handle);
}

VX_API int32_t VX_GetVersionNumber(void) {
    return VX_VERSION_NUMBER;
}

VX_API int32_t VX_GetVENDRIXVersion(void) {
    return VX_VERSION_NUMBER;
}

VX_API int32_t VX_GetZORLINKVersion(void) {
    return ZR_GetZORLINKVersion();
}

VX_API int32_t VX_GetVersion(int32_t device, char* buffer) {
    const auto comm = Resolve(device, ZrHandle::Comm);
    if (!comm) return -1;
    const char* text = ZR_GetVersion(*comm, 0);
    if (!text) return GetZRError();
    return CopyText(text, buffer);
}

VX_API int32_t VX_GetZRVersion(int32_t device, char* buffer) {
    return VX_GetVersion(device, buffer);
}

VX_API int32_t VX_SetCompanyID(int32_t companyId, int32_t index) {
    return ZR_SetCompanyID(companyId, index);
}

VX_API int32_t VX_SetApplicationID(int32_t applicationId, int32_t index) {
    return ZR_SetApplicationID(applicationId, index);
}

VX_API int32_t VX_SetVendorID(int32_t vendorId) {
    ZR_SetVendorID(vendorId);
    return 0;
}

VX_API int32_t VX_GetGlobalAPID(void) {
    return ZR_GetGlobalAPID();
}

VX_API int32_t VX_GetGlobalCOID(void) {
    return ZR_GetGlobalCOID();
}

VX_API int32_t VX_GetGlobalCOMP(void) {
    return ZR_GetGlobalCOID();
}

VX_API int32_t VX_SetCommRepeats(int32_t count) {
    return ZR_SetCommRepeats(count);
}

VX_API ZRIdleFunc VX_SetIdleFunc(ZRIdleFunc func) {
    State().ownIdleCallback = false;
    return ZR_SetIdleFunc(func);
}

VX_API int32_t VX_SetTDFPath(const char* path) {
    return ZR_SetTDFPath(path);
}

VX_API int32_t VX_SetTDFImage(const void* image, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return ZR_SetTDFImage(image, apid, lowCoid, highCoid);
}

VX_API int32_t VX_SetTDFilename(const char* name, int32_t apid, int32_t lowCoid, int32_t highCoid) {
    return ZR_SetTDFilename(name, apid, lowCoid, highCoid);
}

VX_API int32_t VX_GetError(void) {
    return ZR_GetError();
}

VX_API int32_t VX_SetConstants(int32_t device, int32_t a, int32_t b) {
    CPrinterDriver* d = Device(device);
    if (!d) return -1;
    d->SetConstants(a, b);
    return 0;
}

VX_API int32_t VX_SetZRConstants(int32_t device, int32_t a, int32_t b) {
    return VX_SetConstants(device, a, b);
}

VX_API int32_t VX_SetProgressFunc(int32_t device, VXProgressFunc func) {
    CPrinterDriver* d = Device(device);
    if (!d) return -1;
    d->SetProgressFunc(func);
    return 0;
}

VX_API int32_t VX_GetErrorText(int32_t device, char* buffer) {
    const auto comm = Resolve(device, ZrHandle::Comm);
    if (!comm) return -1;
    const char* text = ZR_GetErrorText(*comm);
    if (!text || !*text) return VX_E_NO_TEXT;
    return CopyText(text, buffer);
}

VX_API int32_t VX_SetText(int32_t index, const char* text) {
    if (index < 0 || index >= kDialogTexts || !text) return VX_E_TEXT;
    if (std::strlen(text) > kMaxDialogText) return VX_E_TEXT;
    State().dialogTexts[static_cast<std::size_t>(index)] = text;
    return 0;
}

}  // extern "C"
