/* Included by zorlink32.h only.
 *
 * The library frame: comm and track handles, process-wide settings, the
 * error convention, the date/time record and the version number. */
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

/* Library error codes (negative results). Device status bytes other than
 * 0x80 come back as signed 8-bit numbers; status 0xF3 comes back as 100. */
#define ZR_OK 0
#define ZR_E_HANDLE (-1)          /* invalid handle, no free slot, plain I/O failure */
#define ZR_E_NOT_OPEN (-2)        /* port not open / no write function */
#define ZR_E_BAUDRATE (-4)        /* baud rate not allowed */
#define ZR_E_OPEN (-5)            /* port, USB device or TCP peer not opened */
#define ZR_E_READ (-6)            /* read from the port failed */
#define ZR_E_WRITE (-7)           /* write to the port failed */
#define ZR_E_SETUP (-8)           /* timeout/socket/USB list/USB access handle */
#define ZR_E_MEMORY (-9)          /* out of memory */
#define ZR_E_TOO_LONG (-10)       /* data too long for a frame, wrong answer length */
#define ZR_E_ABORTED (-11)        /* abort key or idle callback */
#define ZR_E_TIMEOUT (-12)        /* no acknowledgement / no answer in time */
#define ZR_E_NO_CARD (-13)        /* no card / no answer reading a directory or track */
#define ZR_E_NO_ANSWER (-14)      /* no answer after repeats and re-initialisation */
#define ZR_E_KEY_INDEX (-15)      /* key index beyond the keys read */
#define ZR_E_HANDSHAKE (-16)      /* handshake line unknown or not set */
#define ZR_E_SWITCH (-17)         /* switch value out of range */
#define ZR_E_ASCII_CHECKSUM (-18) /* bad checksum (ASCII), modem status unavailable */
#define ZR_E_CHECKSUM (-19)       /* bad checksum (binary), frame refused */
#define ZR_E_UNEXPECTED (-20)     /* unexpected answer, argument out of range */
#define ZR_E_PAGE (-22)           /* crosses a 32-byte page, boot address not aligned */
#define ZR_E_TDF_PATH (-23)       /* mask-table directory not found or too long */
#define ZR_E_NO_TABLE (-50)       /* mask table not available, list full, bad name */
#define ZR_E_NO_MASK (-51)        /* no data mask selected, mask not in table */
#define ZR_E_NO_VARIABLE (-52)    /* variable not in the selected mask */
#define ZR_E_VAR_TYPE (-53)       /* variable type mismatch or unknown */
#define ZR_E_VALUE (-54)          /* value does not fit, data too long */
#define ZR_E_CHECK (-55)          /* SIO checksum, directory format, character set */
#define ZR_E_TABLE_RANGE (-56)    /* mask table header or variable size out of range */
#define ZR_E_NO_ENTRY (-57)       /* no APID/COID, no table for carrier, no entry */
#define ZR_E_LAYER (-59)          /* layer or track index out of range */
#define ZR_E_SHORT (-60)          /* answer too short, caller's buffer too small */
#define ZR_E_CHECK_FIELD (-61)    /* check field shorter than 4 bits */
#define ZR_E_EXPIRY (-62)         /* expiry day not set */
#define ZR_E_NO_AREA (-63)        /* no variable-bit area or shadow area */
#define ZR_E_PRINTER_WRITE (-200) /* printer write failed */
#define ZR_E_PRINTER_READY (-203) /* printer not ready in time */
#define ZR_E_SERIAL_ZERO (-205)   /* serial number is 0 */
#define ZR_E_DEVICE_BASE (-1000)  /* -1000 - n: device reported error n */
#define ZR_E_PRINTER_VALUE (-2003) /* value out of range for a printer setting */

/* Codes that card operations of the library's callers name: device status
 * bytes passed through as signed bytes, and outcomes of a card operation. */
#define ZR_E_STATUS_NO_CARRIER (-115) /* status 0x8D: no carrier in the reader's field */
#define ZR_E_OTHER_CARRIER (-127)     /* another carrier than the one read lies at the
                                         reader (status 0x81 comes back as the same number) */
#define ZR_E_NOT_IN_POSITION (-1401)  /* no card in the printing position after a feed */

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
ZR_API int32_t GetVersionNumber(void);
ZR_API int32_t ZR_GetZORLINKVersion(void);

#endif
