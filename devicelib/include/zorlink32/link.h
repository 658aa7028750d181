/* Included by zorlink32.h only.
 *
 * Link protocol: framed commands with acknowledgement, repeats, time
 * limits and automatic re-initialisation, plus the link counters. */
#ifndef ZORLINK32_LINK_H
#define ZORLINK32_LINK_H

/* Time limit kinds of ZR_SetTimeout. */
#define ZR_TIMEOUT_ACK 1    /* acknowledgement of each send, default 1400 ms */
#define ZR_TIMEOUT_ANSWER 2 /* answer of ordinary commands, default 2000 ms */
#define ZR_TIMEOUT_DELETE 3 /* answer of directory deletion, default 2000 ms */
#define ZR_TIMEOUT_LONG 4   /* answer of long commands, default 10000 ms */

/* Flags of ZR_SetFlags. */
#define ZR_FLAG_NO_CHECK 0x01 /* accept answers unchecked, send no acknowledgement */
#define ZR_FLAG_WRITE_08 0x04 /* BLL4 track writes: 0x08 in the command's flags byte */
#define ZR_FLAG_WRITE_10 0x08 /* BLL4 track writes: 0x10 in the command's flags byte */

/* Sends one frame with acknowledgement and repeats. text, when given,
 * receives a printable copy of the frame (520 bytes are always enough). */
ZR_API int32_t ZR_S(int32_t handle, char command, const void* data, uint32_t length,
                    int32_t waitForAck, char* text);
/* Receives one frame (timeoutMs 0 = no limit) and acknowledges it; returns
 * its length including start and end byte. */
ZR_API int32_t ZR_R(int32_t handle, int32_t timeoutMs, int32_t allowAbort, void* buffer,
                    int32_t bufferSize);
ZR_API int32_t ZR_SendCommand(int32_t handle, char command, const void* data, void* answer,
                              int32_t length, int32_t answerSize);
ZR_API int32_t ZR_Init(int32_t handle, uint16_t parameter);
ZR_API int32_t ZR_GetRXByte(int32_t handle, int32_t index);
ZR_API int32_t ZR_GetRepeats(int32_t handle);

ZR_API int32_t ZR_SetTargetAddress(int32_t handle, uint8_t address);
ZR_API int32_t ZR_SetSourceAddress(int32_t handle, uint8_t address);
ZR_API int32_t ZR_GetDeviceAddress(int32_t handle);

ZR_API int32_t ZR_SetTimeout(int32_t handle, int32_t kind, int32_t milliseconds);
ZR_API int32_t ZR_SetReadTimeout(int32_t handle, int32_t milliseconds);
ZR_API int32_t ZR_SetFlags(int32_t handle, int32_t flags);
ZR_API int32_t ZR_SetBinaryMode(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetBLL4(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetSioProtocol(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetOpos(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetSizeCheck(int32_t handle, int32_t on);

/* Link counters; -1 for an invalid handle. */
ZR_API int32_t ZR_GetRxTimeouts(int32_t handle);
ZR_API int32_t ZR_GetRxErrors(int32_t handle);
ZR_API int32_t ZR_GetTxTimeouts(int32_t handle);
ZR_API int32_t ZR_GetTxErrors(int32_t handle);
ZR_API int32_t ZR_ResetErrorCount(int32_t handle);

#endif
