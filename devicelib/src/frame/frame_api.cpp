// Exported functions of the library frame: handles, settings, errors,
// version.
#include <cstring>

#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "printer/printer_backend.h"

using namespace zr;

// Creates a comm handle inside guarded(), so an exception escaping createPort() reaches the C
// caller as an error code (ZR_E_MEMORY for bad_alloc); the ZR_ form below is the same call under a
// second name.
ZR_EXPORT int32_t GetCommHandle(void) {
    return guarded([] { return createPort(); });
}
ZR_EXPORT int32_t ZR_GetCommHandle(void) {
    return GetCommHandle();
}

ZR_EXPORT int32_t ZR_CloseHandle(int32_t handle) {
    return guarded([&] { return closeHandle(handle); });
}
ZR_EXPORT int32_t CloseZRHandle(int32_t handle) {
    return ZR_CloseHandle(handle);
}

// Gives 0, not an error code, both for an invalid handle and while the connection's osHandle is
// negative.
ZR_EXPORT int32_t GetFileHandle(int32_t handle) {
    ZRPort* p = portFor(handle);
    return p && p->connection.osHandle >= 0 ? p->connection.osHandle : 0;
}
ZR_EXPORT int32_t ZR_GetFileHandle(int32_t handle) {
    return GetFileHandle(handle);
}

ZR_EXPORT int32_t ZR_GetUsbReadHandle(int32_t handle) {
    ZRPort* p = portFor(handle);
    return p ? p->connection.usbReadHandle : 0;
}
ZR_EXPORT int32_t ZR_GetUsbWriteHandle(int32_t handle) {
    ZRPort* p = portFor(handle);
    return p ? p->connection.usbWriteHandle : 0;
}

// Both values go into the process-wide settings shared by every handle, without a range check;
// coid is returned as given.
ZR_EXPORT int32_t SetZRConstants(int32_t apid, int32_t coid) {
    settings().apid = apid;
    settings().coid = coid;
    return coid;
}
ZR_EXPORT int32_t ZR_SetConstants(int32_t apid, int32_t coid) {
    return SetZRConstants(apid, coid);
}

ZR_EXPORT int32_t GetAPID(void) {
    return settings().apid;
}
ZR_EXPORT int32_t ZR_GetGlobalAPID(void) {
    return settings().apid;
}
ZR_EXPORT int32_t GetGSNR(void) {
    return settings().coid;
}
ZR_EXPORT int32_t ZR_GetGlobalCOID(void) {
    return settings().coid;
}

// The argument comes back either way; only values of 511 or less (negatives included) replace the
// setting.
ZR_EXPORT int32_t ZR_SetVendorID(int32_t vendorId) {
    if (vendorId <= 511) settings().vendorId = vendorId;
    return vendorId;
}
ZR_EXPORT int32_t ZR_GetGlobalVendorID(void) {
    return settings().vendorId;
}

// Ten company slots (index 0..9) take IDs 1..8191; anything outside leaves the table unchanged and
// gives ZR_E_UNEXPECTED.
ZR_EXPORT int32_t SetCompanyID(int32_t companyId, int32_t index) {
    if (companyId < 1 || companyId > 8191 || index < 0 || index > 9) return ZR_E_UNEXPECTED;
    settings().companyIds[index] = companyId;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_SetCompanyID(int32_t companyId, int32_t index) {
    return SetCompanyID(companyId, index);
}

// Same rule with five slots (index 0..4) and IDs 1..511.
ZR_EXPORT int32_t SetApplicationID(int32_t applicationId, int32_t index) {
    if (applicationId < 1 || applicationId > 511 || index < 0 || index > 4) return ZR_E_UNEXPECTED;
    settings().applicationIds[index] = applicationId;
    return ZR_OK;
}
ZR_EXPORT int32_t ZR_SetApplicationID(int32_t applicationId, int32_t index) {
    return SetApplicationID(applicationId, index);
}

// Stored without a check; zero and negatives are kept as they are.
ZR_EXPORT int32_t SetCommRepeats(int32_t count) {
    settings().commRepeats = count;
    return count;
}
ZR_EXPORT int32_t ZR_SetCommRepeats(int32_t count) {
    return SetCommRepeats(count);
}

// Returns the function just installed, not the one it replaced.
ZR_EXPORT ZRIdleFunc ZR_SetIdleFunc(ZRIdleFunc func) {
    settings().idleFunc = func;
    return func;
}

ZR_EXPORT int32_t GetZRError(void) {
    return settings().lastError;
}
ZR_EXPORT int32_t ZR_GetError(void) {
    return settings().lastError;
}

ZR_EXPORT const char* ZR_GetErrorText(int32_t handle) {
    ZRPort* p = portFor(handle);
    if (!p) return "invalid handle";
    // Port numbers compare unsigned: a TCP address is always "401 or above".
    uint32_t port = static_cast<uint32_t>(p->connection.portNumber);
    // Example: a portNumber of -1 becomes 4294967295 and gets the generic text; port 350 asks the
    // printer backend; port 200 does so only while OPOS is on.
    if ((port <= 300 && !p->link.opos) || port >= 401) return "generic CODER/ZR/OPOS error";
    return p->printer->errorText();
}

ZR_EXPORT const char* ZR_GetErrorMessage(int32_t code) {
    switch (code) {  // a number given twice in the table does not compile
#define ZR_ERROR_CASE(name, number, text) \
    case name:                            \
        return text;
        ZR_ERROR_TABLE(ZR_ERROR_CASE)
#undef ZR_ERROR_CASE
    }
    // An unlisted code below ZR_E_DEVICE_BASE gets the text of ZR_E_DEVICE_BASE through one
    // recursive call, which cannot recurse again because that code is not below itself.
    return code < ZR_E_DEVICE_BASE ? ZR_GetErrorMessage(ZR_E_DEVICE_BASE) : "unknown result code";
}

ZR_EXPORT int32_t GetVersionNumber(void) {
    return ZR_VERSION_NUMBER;
}
ZR_EXPORT int32_t ZR_GetZORLINKVersion(void) {
    return ZR_VERSION_NUMBER;
}
