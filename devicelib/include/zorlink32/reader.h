/* Included by zorlink32.h only.
 *
 * Reader device commands: version and device number, sounder, lamps,
 * switches and inputs, keypad, option bytes, accepted chip types, password
 * and security key, application data, firmware loading and service calls.
 *
 * Every command is one link transaction. Unless a function says otherwise
 * its result follows the status rule: a transport error comes back
 * unchanged, an answer status byte 0x80 is success (0), any other status
 * comes back as a signed byte. Functions documented as "negative or 0"
 * report every non-negative transaction result as 0.
 *
 * Byte buffers are passed as void pointers; texts are zero-terminated. */
#ifndef ZORLINK32_READER_H
#define ZORLINK32_READER_H

/* Service code that unlocks the service calls (ZR_K, ZR_S0, ZR_SX, ZR_S1,
 * ZR_F, ZR_D, ZR_V); ZR_S1 also accepts ZR_SERVICE_CODE_SHORT_KEY. */
#define ZR_SERVICE_CODE 7394
#define ZR_SERVICE_CODE_SHORT_KEY 8856

/* Newer (1) or older (0) command forms of ZR_SetLED, ZR_SetSwitch,
 * ZR_GetInput and ZR_EnterBoot. */
ZR_API int32_t ZR_SetZRNew(int32_t handle, int32_t on);

/* Version text of the device ("S" with the selector; USB code 0x2C). The
 * text is library-owned and overwritten by the next call; NULL with the
 * last error set on failure. */
ZR_API const char* ZR_GetVersion(int32_t handle, int32_t selector);
/* Device number: answer bytes 0..3 high byte first; 0xFFFFFFFF reads as 1,
 * status 0x97 (-105) as 1000; 0 with the last error set on failure. */
ZR_API int32_t ZR_GetDeviceID(int32_t handle);

ZR_API int32_t ZR_SetTone(int32_t handle, int32_t a, int32_t b, int32_t c, int32_t d);
ZR_API int32_t ZR_SetLED(int32_t handle, int32_t led, int32_t b, int32_t c, int32_t d);
/* value 0..255, else -17 without sending. */
ZR_API int32_t ZR_SetSwitch(int32_t handle, int32_t sw, int32_t value);
/* The input states byte, or a negative code. */
ZR_API int32_t ZR_GetInput(int32_t handle);

/* Option bytes. */
ZR_API int32_t ZR_SetBaudrate(int32_t handle, int32_t code);
ZR_API int32_t ZR_SetDeviceAddress(int32_t handle, int32_t address);
ZR_API int32_t ZR_SetAckTimeout(int32_t handle, int32_t t);
ZR_API int32_t ZR_SetCommMode(int32_t handle, int32_t mode);
/* On success the port's read timeout becomes t * 10 ms. */
ZR_API int32_t ZR_SetWriteTimeout(int32_t handle, int32_t t);
ZR_API int32_t ZR_GetAckTimeout(int32_t handle);
ZR_API int32_t ZR_GetWriteTimeout(int32_t handle);
ZR_API int32_t ZR_GetCommMode(int32_t handle);
/* Reads the configuration flags; with a nonzero mask first replaces the
 * masked bits by those of value. Returns the flags read last. */
ZR_API int32_t ZR_ConfigFlags(int32_t handle, int32_t value, int32_t mask);

ZR_API int32_t ZR_SetPassword(int32_t handle, int32_t p1, int32_t p2);
/* Enables the chip types 15, 8, 11, 13, 14, 24, 25, 26, 29, 30, 31, 21, 2,
 * 3, 7, 1. */
ZR_API int32_t ZR_SetupChips(int32_t handle);
/* key: 10 hex digits (sent through ZR_S1), or NULL/empty to reset. */
ZR_API int32_t ZR_SetSecurity(int32_t handle, const char* key);

/* Keypad. ZR_KeyboardRead returns the number of keys read; ZR_GetKey(i)
 * returns key i of that read, -15 when i is not below that number. */
ZR_API int32_t ZR_KeyboardClear(int32_t handle);
ZR_API int32_t ZR_KeyboardRead(int32_t handle);
ZR_API int32_t ZR_KeyboardDisable(int32_t handle);
ZR_API int32_t ZR_GetKey(int32_t handle, int32_t index);

/* Application data ("A", at most 254 bytes). Without an answer buffer the
 * result is 0 after the acknowledgement; with one, the answer data are
 * copied (the buffer must be larger than them, else -60) and counted. */
ZR_API int32_t ZR_SendApplication(int32_t handle, const void* data, void* answer, int32_t length,
                                  int32_t answerSize);
/* Awaits one "A" answer within ms and copies it as ZR_SendApplication. */
ZR_API int32_t ZR_ReadApplication(int32_t handle, void* buffer, int32_t size, int32_t ms);

/* Firmware loading: address AND 47 must be 0 (else -22); data is 64 bytes. */
ZR_API int32_t ZR_EnterBoot(int32_t handle);
ZR_API int32_t ZR_SendBootData(int32_t handle, int32_t address, const void* data);
ZR_API int32_t ZR_ExitBoot(int32_t handle);

/* Service calls: each does nothing and returns 0 unless code is
 * ZR_SERVICE_CODE (ZR_S1 also ZR_SERVICE_CODE_SHORT_KEY). */
ZR_API int32_t ZR_K(int32_t handle, int32_t code);
ZR_API int32_t ZR_S0(int32_t handle, int32_t code);
ZR_API int32_t ZR_SX(int32_t handle, int32_t code);
/* key: exactly 10 hex digits (shorter -60, longer -2003). */
ZR_API int32_t ZR_S1(int32_t handle, const char* key, int32_t code);
/* Writes count bytes at address; the run may not cross a 32-byte page. */
ZR_API int32_t ZR_F(int32_t handle, int32_t address, int32_t count, const void* data,
                    int32_t code);
ZR_API int32_t ZR_D(int32_t handle, int32_t code, int32_t ms);
/* Reads n 4-byte words from a into buffer (4 * n bytes); returns the count. */
ZR_API int32_t ZR_U(int32_t handle, int32_t a, int32_t n, void* buffer);
ZR_API int32_t ZR_V(int32_t handle, const void* data, int32_t length, int32_t code, int32_t ms);

#endif
