/* Included by zorlink32.h only.
 *
 * The library frame: comm and track handles, process-wide settings, the
 * date/time record, the last error and the version number. */
#ifndef ZORLINK32_FRAME_H
#define ZORLINK32_FRAME_H

/* Date and time: the first six fields of the C library's broken-down time.
 * Text form "%02i%02i%04i %02i%02i" (day, month 1..12, year, hour, minute). */
typedef struct ZRTime {
    int32_t sec;  /* 0..59 */
    int32_t min;  /* 0..59 */
    int32_t hour; /* 0..23 */
    int32_t mday; /* 1..31 */
    int32_t mon;  /* 0..11 */
    int32_t year; /* years since 1900 */
} ZRTime;

/* Called while a link answer is awaited with the milliseconds spent so far;
 * returning 0 aborts the wait with ZR_E_ABORTED. */
typedef int32_t (*ZRIdleFunc)(int32_t elapsedMs);

/* Handle ranges. */
#define ZR_MAX_COMM_HANDLES 16
#define ZR_FIRST_TRACK_HANDLE 16
#define ZR_MAX_TRACK_HANDLES 1024
#define ZR_INVALID_HANDLE (-1)

/* Library version: major times 100 plus minor. */
#define ZR_VERSION_NUMBER 580

/* Handles. */
ZR_API int32_t GetCommHandle(void);
ZR_API int32_t ZR_GetCommHandle(void);
ZR_API int32_t ZR_CloseHandle(int32_t handle);
ZR_API int32_t CloseZRHandle(int32_t handle);
ZR_API int32_t GetFileHandle(int32_t handle);
ZR_API int32_t ZR_GetFileHandle(int32_t handle);
ZR_API int32_t ZR_GetUsbReadHandle(int32_t handle);
ZR_API int32_t ZR_GetUsbWriteHandle(int32_t handle);

/* Process-wide settings. */
ZR_API int32_t SetZRConstants(int32_t apid, int32_t coid);
ZR_API int32_t ZR_SetConstants(int32_t apid, int32_t coid);
ZR_API int32_t GetAPID(void);
ZR_API int32_t ZR_GetGlobalAPID(void);
ZR_API int32_t GetGSNR(void);
ZR_API int32_t ZR_GetGlobalCOID(void);
ZR_API int32_t ZR_SetVendorID(int32_t vendorId);
ZR_API int32_t ZR_GetGlobalVendorID(void);
ZR_API int32_t SetCompanyID(int32_t companyId, int32_t index);
ZR_API int32_t ZR_SetCompanyID(int32_t companyId, int32_t index);
ZR_API int32_t SetApplicationID(int32_t applicationId, int32_t index);
ZR_API int32_t ZR_SetApplicationID(int32_t applicationId, int32_t index);
ZR_API int32_t SetCommRepeats(int32_t count);
ZR_API int32_t ZR_SetCommRepeats(int32_t count);
ZR_API ZRIdleFunc ZR_SetIdleFunc(ZRIdleFunc func);

/* Errors and version. */
ZR_API int32_t GetZRError(void);
ZR_API int32_t ZR_GetError(void);
/* Text of the last printer error of a handle. The pointer stays valid until
 * the handle is closed or its next printer error. */
ZR_API const char* ZR_GetErrorText(int32_t handle);
/* Meaning of a result code (the table in errors.h); codes below -1000 read
 * as a device's or printer's own error, others as "unknown result code".
 * The text is static. */
ZR_API const char* ZR_GetErrorMessage(int32_t code);
ZR_API int32_t GetVersionNumber(void);
ZR_API int32_t ZR_GetZORLINKVersion(void);

#endif
