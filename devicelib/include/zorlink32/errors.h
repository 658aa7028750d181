/* Included by zorlink32.h only.
 *
 * The library's result codes: one table of name, number and meaning. It
 * gives the ZR_E_* constants and the texts of ZR_GetErrorMessage. Numbers
 * are never changed or reused; a new code gets a new row.
 *
 * Besides these, results pass through what a device reports: a link status
 * byte other than 0x80 as a signed 8-bit number (ZR_E_STATUS), status 0xF3
 * as 100, and error number n of a USB device or printer as -1000 - n
 * (ZR_E_DEVICE). */
#ifndef ZORLINK32_ERRORS_H
#define ZORLINK32_ERRORS_H

#define ZR_ERROR_TABLE(X)                                                                          \
    X(ZR_OK, 0, "no error")                                                                        \
    X(ZR_E_HANDLE, -1,                                                                             \
      "invalid handle (out of range or empty slot), no free slot, or an I/O failure without "      \
      "further detail")                                                                            \
    X(ZR_E_NOT_OPEN, -2, "port not open / no write function installed")                            \
    X(ZR_E_BAUDRATE, -4, "baud rate not allowed")                                                  \
    X(ZR_E_OPEN, -5, "port, USB device or TCP peer could not be opened or connected")              \
    X(ZR_E_READ, -6,                                                                               \
      "read from the port failed (after reopening), or a parallel reverse-channel read timed "     \
      "out")                                                                                       \
    X(ZR_E_WRITE, -7, "write to the port failed")                                                  \
    X(ZR_E_SETUP, -8,                                                                              \
      "port timeout could not be set, socket could not be created, USB device list "               \
      "unavailable, or no USB access handle")                                                      \
    X(ZR_E_MEMORY, -9, "out of memory")                                                            \
    X(ZR_E_TOO_LONG, -10, "data too long for a frame or packet, or an answer of the wrong length") \
    X(ZR_E_ABORTED, -11, "wait aborted by the abort key or by the idle callback")                  \
    X(ZR_E_TIMEOUT, -12,                                                                           \
      "no acknowledgement after all sends, or no answer within the time where no recovery "        \
      "applies")                                                                                   \
    X(ZR_E_NO_CARD, -13, "no card / no answer while reading a directory or track")                 \
    X(ZR_E_NO_ANSWER, -14, "no answer after all repeats and one re-initialisation")                \
    X(ZR_E_KEY_INDEX, -15, "key index beyond the keys read")                                       \
    X(ZR_E_HANDSHAKE, -16, "handshake line unknown or could not be set")                           \
    X(ZR_E_SWITCH, -17, "switch value out of range")                                               \
    X(ZR_E_ASCII_CHECKSUM, -18,                                                                    \
      "answer with a bad checksum (ASCII frames), or modem status unavailable")                    \
    X(ZR_E_CHECKSUM, -19,                                                                          \
      "answer with a bad checksum (binary frames), or the device refused the frame")               \
    X(ZR_E_UNEXPECTED, -20, "unexpected answer, or an argument out of range")                      \
    X(ZR_E_PAGE, -22,                                                                              \
      "address or length crosses a 32-byte page, or a boot address is not aligned")                \
    X(ZR_E_TDF_PATH, -23, "mask-table directory not found or path longer than 100 characters")     \
    X(ZR_E_NO_TABLE, -50,                                                                          \
      "mask table not available, or the mask-table list is full, or a bad mask-table file name")   \
    X(ZR_E_NO_MASK, -51, "no data mask selected, or the mask number is not in the table")          \
    X(ZR_E_NO_VARIABLE, -52, "variable not in the selected mask")                                  \
    X(ZR_E_VAR_TYPE, -53, "variable type does not match, or an unknown type")                      \
    X(ZR_E_VALUE, -54, "value does not fit the variable, or data longer than allowed")             \
    X(ZR_E_CHECK, -55,                                                                             \
      "answer or character set check failed (SIO checksum, directory format, a character that "    \
      "has no 6-bit code)")                                                                        \
    X(ZR_E_TABLE_RANGE, -56, "mask table header or variable size out of range")                    \
    X(ZR_E_NO_ENTRY, -57,                                                                          \
      "no APID/COID set, no mask table for the carrier, or no matching directory entry")           \
    X(ZR_E_LAYER, -59, "layer or track index out of range or not present")                         \
    X(ZR_E_SHORT, -60, "answer shorter than required, or caller's buffer too small")               \
    X(ZR_E_CHECK_FIELD, -61, "check field shorter than 4 bits")                                    \
    X(ZR_E_EXPIRY, -62, "expiry day not set")                                                      \
    X(ZR_E_NO_AREA, -63, "no variable-bit area, or no shadow area set")                            \
    X(ZR_E_PRINTER_WRITE, -200, "printer write failed")                                            \
    X(ZR_E_PRINTER_READY, -203, "printer not ready within the time")                               \
    X(ZR_E_SERIAL_ZERO, -205, "serial number is 0")                                                \
    X(ZR_E_BARCODE_ODD, -206, "barcode digits are not an even number of characters")               \
    X(ZR_E_BARCODE_CHAR, -207, "barcode digits hold a character other than 0..9")                  \
    X(ZR_E_DEVICE_BASE, -1000,                                                                     \
      "a USB device reported error status n, or a printer reported error number n "                \
      "(-1000 minus n)")                                                                           \
    X(ZR_E_PRINTER_VALUE, -2003,                                                                   \
      "value out of range for a printer setting or a bit layout, or a key string too long")

/* The constants: plain int in C, int32_t constants in C++ (so that they mix
 * with int32_t results without conversions). */
#ifdef __cplusplus
#define ZR_ERROR_CONSTANT(name, code, text) constexpr int32_t name = (code);
ZR_ERROR_TABLE(ZR_ERROR_CONSTANT)
#else
#define ZR_ERROR_CONSTANT(name, code, text) name = (code),
enum { ZR_ERROR_TABLE(ZR_ERROR_CONSTANT) };
#endif
#undef ZR_ERROR_CONSTANT

/* A device status byte as a result, and a device's or printer's error n. */
#define ZR_E_STATUS(byte) ((int32_t)(int8_t)(byte))
#define ZR_E_DEVICE(n) (ZR_E_DEVICE_BASE - (n))

/* Outcomes of a card operation that the library's callers name. */
#define ZR_E_STATUS_NO_CARRIER ZR_E_STATUS(0x8D) /* no carrier in the reader's field */
#define ZR_E_OTHER_CARRIER ZR_E_STATUS(0x81)     /* another carrier than the one read */
#define ZR_E_NOT_IN_POSITION ZR_E_DEVICE(401)    /* no card in the printing position after a feed */

#endif
