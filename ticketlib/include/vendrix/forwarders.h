/*
 * The plain forwarders of the ticket library: one line per export.
 *
 *   X(kind, result, export, target, (arguments of the export), (arguments of the target))
 *
 * kind: COMM  the device's comm handle goes in as zh
 *       TRACK the device's track handle goes in as zh
 *       KEY   the device's mask-table key (VX_SetConstants) goes in as zh
 *       COMM_ZERO like COMM, but the export answers 0 whatever the target answered
 * The export checks its device handle first (-1, or a null pointer, when it
 * is bad) and otherwise answers what the target answers. Its arguments are
 * those of the target with the device handle in place of the Zorlink32
 * handle; the build checks that they stay the same.
 */
#ifndef VENDRIX_FORWARDERS_H
#define VENDRIX_FORWARDERS_H

/* Each X entry takes six arguments, and the two argument lists are wrapped in parentheses so that
   their inner commas stay inside one macro argument; the expanding code can then paste them as a
   parameter list and a call list. Every entry but the last ends in a backslash, so a new export
   goes in as its own continued line. The target is named per entry: some targets lack the ZR_
   prefix, and some serve two exports (ZRO_GetTicketStatus for both VX_GetTicketStatus and
   VXO_GetTicketStatus). A result other than int32_t, such as uint8_t* or uint64_t, is written in
   the entry itself. */
#define VX_FORWARDERS(X)                                                                           \
    X(COMM, int32_t, VX_Init, ZR_Init, (int32_t device, uint16_t parameter), (zh, parameter))      \
    X(COMM, int32_t, VX_SetZRNew, ZR_SetZRNew, (int32_t device, int32_t on), (zh, on))             \
    X(COMM, int32_t, VX_SetPassword, ZR_SetPassword, (int32_t device, int32_t p1, int32_t p2),     \
      (zh, p1, p2))                                                                                \
    X(COMM, int32_t, VX_SetTone, ZR_SetTone,                                                       \
      (int32_t device, int32_t a, int32_t b, int32_t c, int32_t d), (zh, a, b, c, d))              \
    X(COMM, int32_t, VX_SetLED, ZR_SetLED,                                                         \
      (int32_t device, int32_t led, int32_t b, int32_t c, int32_t d), (zh, led, b, c, d))          \
    X(COMM, int32_t, VX_SetSwitch, ZR_SetSwitch, (int32_t device, int32_t sw, int32_t value),      \
      (zh, sw, value))                                                                             \
    X(COMM, int32_t, VX_GetInput, ZR_GetInput, (int32_t device), (zh))                             \
    X(COMM, int32_t, VX_SetDeviceAddress, ZR_SetDeviceAddress, (int32_t device, int32_t address),  \
      (zh, address))                                                                               \
    X(COMM, int32_t, VX_GetDeviceAddress, ZR_GetDeviceAddress, (int32_t device), (zh))             \
    X(COMM, int32_t, VX_SetBaudrate, ZR_SetBaudrate, (int32_t device, int32_t code), (zh, code))   \
    X(COMM, int32_t, VX_SetWriteTimeout, ZR_SetWriteTimeout, (int32_t device, int32_t t), (zh, t)) \
    X(COMM, int32_t, VX_SetAckTimeout, ZR_SetAckTimeout, (int32_t device, int32_t t), (zh, t))     \
    X(COMM, int32_t, VX_GetAckTimeout, ZR_GetAckTimeout, (int32_t device), (zh))                   \
    X(COMM, int32_t, VX_GetWriteTimeout, ZR_GetAckTimeout, (int32_t device), (zh))                 \
    X(COMM, int32_t, VX_SetCommMode, ZR_SetCommMode, (int32_t device, int32_t mode), (zh, mode))   \
    X(COMM, int32_t, VX_GetCommMode, ZR_GetCommMode, (int32_t device), (zh))                       \
    X(COMM, int32_t, VX_ConfigFlags, ZR_ConfigFlags,                                               \
      (int32_t device, int32_t value, int32_t mask), (zh, value, mask))                            \
    X(COMM, int32_t, VX_SetReadTimeout, ZR_SetReadTimeout, (int32_t device, int32_t milliseconds), \
      (zh, milliseconds))                                                                          \
    X(COMM, int32_t, VX_SetFlags, ZR_SetFlags, (int32_t device, int32_t flags), (zh, flags))       \
    X(COMM, int32_t, VX_SetTimeout, ZR_SetTimeout,                                                 \
      (int32_t device, int32_t kind, int32_t milliseconds), (zh, kind, milliseconds))              \
    X(COMM, int32_t, VX_GetRepeats, ZR_GetRepeats, (int32_t device), (zh))                         \
    X(COMM, int32_t, VX_SetTargetAddress, ZR_SetTargetAddress, (int32_t device, uint8_t address),  \
      (zh, address))                                                                               \
    X(COMM, int32_t, VX_SendApplication, ZR_SendApplication,                                       \
      (int32_t device, const void* data, void* answer, int32_t length, int32_t answerSize),        \
      (zh, data, answer, length, answerSize))                                                      \
    X(COMM, int32_t, VX_SendCommand, ZR_SendCommand,                                               \
      (int32_t device, char command, const void* data, void* answer, int32_t length,               \
       int32_t answerSize),                                                                        \
      (zh, command, data, answer, length, answerSize))                                             \
    X(COMM, int32_t, VX_ReadApplication, ZR_ReadApplication,                                       \
      (int32_t device, void* buffer, int32_t size, int32_t ms), (zh, buffer, size, ms))            \
    X(COMM, int32_t, VX_SetHandshake, ZR_SetHandshake, (int32_t device, int32_t line, int32_t on), \
      (zh, line, on))                                                                              \
    X(COMM, int32_t, VX_GetHandshake, ZR_GetHandshake, (int32_t device, int32_t line), (zh, line)) \
    X(COMM, int32_t, VX_WritePort, ZR_WritePort,                                                   \
      (int32_t device, const void* bytes, int32_t length), (zh, bytes, length))                    \
    X(COMM, int32_t, VX_ReadPort, ZR_ReadPort, (int32_t device, void* buffer, int32_t length),     \
      (zh, buffer, length))                                                                        \
    X(COMM, int32_t, VX_GetRXByte, ZR_GetRXByte, (int32_t device, int32_t index), (zh, index))     \
    X(COMM, int32_t, VX_EnableRead, ZR_EnableRead, (int32_t device, int32_t mode), (zh, mode))     \
    X(COMM, int32_t, VX_GetDeviceID, ZR_GetDeviceID, (int32_t device), (zh))                       \
    X(COMM, int32_t, VX_KeyboardClear, ZR_KeyboardClear, (int32_t device), (zh))                   \
    X(COMM, int32_t, VX_KeyboardDisable, ZR_KeyboardDisable, (int32_t device), (zh))               \
    X(COMM, int32_t, VX_KeyboardRead, ZR_KeyboardRead, (int32_t device), (zh))                     \
    X(COMM, int32_t, VX_GetKey, ZR_GetKey, (int32_t device, int32_t index), (zh, index))           \
    X(COMM, int32_t, VX_IsReadomat, IsReadomat, (int32_t device), (zh))                            \
    X(COMM, int32_t, VX_SwitchReadomat, ZR_SwitchReadomat, (int32_t device, int32_t on), (zh, on)) \
    X(COMM, int32_t, VX_PollPrinterVersion, ZR_PollPrinterVersion,                                 \
      (int32_t device, char* buffer, int32_t size, int32_t which), (zh, buffer, size, which))      \
    X(COMM, int32_t, VX_GetPrinterStatus, ZR_GetPrinterStatus, (int32_t device), (zh))             \
    X(COMM, int32_t, VX_GetErrorStatus, ZR_GetErrorStatus, (int32_t device), (zh))                 \
    X(COMM, int32_t, VX_GetErrorStatusTimed, ZR_GetErrorStatusTimed, (int32_t device, int32_t ms), \
      (zh, ms))                                                                                    \
    X(COMM, int32_t, VX_ClearLayer, ZR_ClearLayer, (int32_t device), (zh))                         \
    X(COMM, int32_t, VX_DrawText, ZR_DrawText,                                                     \
      (int32_t device, int32_t x, int32_t y, int32_t rotation, int32_t font, int32_t a6,           \
       int32_t style, const char* text),                                                           \
      (zh, x, y, rotation, font, a6, style, text))                                                 \
    X(COMM, int32_t, VX_DrawPoint, ZR_DrawPoint, (int32_t device, int32_t x, int32_t y),           \
      (zh, x, y))                                                                                  \
    X(COMM, int32_t, VX_DrawBar, ZR_DrawBar,                                                       \
      (int32_t device, int32_t x, int32_t y, int32_t width, int32_t height),                       \
      (zh, x, y, width, height))                                                                   \
    X(COMM, int32_t, VX_DrawLine, ZR_DrawLine,                                                     \
      (int32_t device, int32_t x1, int32_t y1, int32_t x2, int32_t y2), (zh, x1, y1, x2, y2))      \
    X(COMM, int32_t, VX_DrawRect, ZR_DrawRect,                                                     \
      (int32_t device, int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineWidth),    \
      (zh, x, y, width, height, lineWidth))                                                        \
    X(COMM, int32_t, VX_DrawCircle, ZR_DrawCircle,                                                 \
      (int32_t device, int32_t x, int32_t y, int32_t radius), (zh, x, y, radius))                  \
    X(COMM, int32_t, VX_PrintTicket, ZR_PrintTicket, (int32_t device), (zh))                       \
    X(COMM, int32_t, VX_PrintTicketEx, ZR_PrintTicketEx, (int32_t device, int32_t n), (zh, n))     \
    X(COMM, int32_t, VX_PrintTicketVerify, ZR_PrintTicketVerify,                                   \
      (int32_t device, int32_t p1, int32_t p2, int32_t side, int32_t p4, int32_t p5,               \
       const char* text),                                                                          \
      (zh, p1, p2, side, p4, p5, text))                                                            \
    X(COMM, int32_t, VX_Rapport, ZR_Rapport, (int32_t device), (zh))                               \
    X(COMM, int32_t, VX_ReadLPTBuffer, ZR_ReadLPTBuffer,                                           \
      (int32_t device, void* buffer, int32_t size, int32_t ms), (zh, buffer, size, ms))            \
    X(COMM, int32_t, VX_ResetPrinter, ZR_ResetPrinter, (int32_t device), (zh))                     \
    X(COMM, int32_t, VX_SetFileHandle, ZR_SetFileHandle, (int32_t device, int32_t fd), (zh, fd))   \
    X(COMM, int32_t, VX_GetFileHandle, GetFileHandle, (int32_t device), (zh))                      \
    X(COMM, int32_t, VX_ReadBarcode, ZR_ReadBarcode,                                               \
      (int32_t device, int32_t a, int32_t b, int32_t c, int32_t d, char* buffer, int32_t size),    \
      (zh, a, b, c, d, buffer, size))                                                              \
    X(COMM, int32_t, VX_SetTicketTimeout, ZR_SetTicketTimeout, (int32_t device, int32_t seconds),  \
      (zh, seconds))                                                                               \
    X(COMM, int32_t, VX_SetStrobeTime, ZR_SetStrobeTime, (int32_t device, int32_t value),          \
      (zh, value))                                                                                 \
    X(COMM, int32_t, VX_GetStrobeTime, ZR_GetStrobeTime, (int32_t device), (zh))                   \
    X(COMM, int32_t, VX_SetEraseStrobeTime, ZR_SetEraseStrobeTime,                                 \
      (int32_t device, int32_t value), (zh, value))                                                \
    X(COMM, int32_t, VX_GetEraseStrobeTime, ZR_GetEraseStrobeTime, (int32_t device), (zh))         \
    X(COMM, int32_t, VX_SetMMPrintStrobeTime, ZR_SetMMPrintStrobeTime,                             \
      (int32_t device, int32_t value), (zh, value))                                                \
    X(COMM, int32_t, VX_GetMMPrintStrobeTime, ZR_GetMMPrintStrobeTime, (int32_t device), (zh))     \
    X(COMM, int32_t, VX_SetMMEraseStrobeTime, ZR_SetMMEraseStrobeTime,                             \
      (int32_t device, int32_t value), (zh, value))                                                \
    X(COMM, int32_t, VX_GetMMEraseStrobeTime, ZR_GetMMEraseStrobeTime, (int32_t device), (zh))     \
    X(COMM, int32_t, VX_SetPreheatingTimeout, ZR_SetPreheatingTimeout,                             \
      (int32_t device, int32_t value), (zh, value))                                                \
    X(COMM, int32_t, VX_GetPreheatingTimeout, ZR_GetPreheatingTimeout, (int32_t device), (zh))     \
    X(COMM, int32_t, VX_GetTicketPosition, ZR_GetTicketPosition, (int32_t device), (zh))           \
    X(COMM, int32_t, VX_IsInPrintingPosition, ZR_IsInPrintingPosition, (int32_t device), (zh))     \
    X(COMM, int32_t, VX_IsBarcodescanner, ZR_IsBarcodescanner, (int32_t device), (zh))             \
    X(COMM, int32_t, VX_GetPrinterProperty, ZR_GetPrinterProperty, (int32_t device), (zh))         \
    X(COMM, int32_t, VX_HeadCleanCycle, ZR_HeadCleanCycle, (int32_t device, int32_t n), (zh, n))   \
    X(COMM, int32_t, VX_SetMetamorphosis, ZR_SetMetamorphosis, (int32_t device, int32_t value),    \
      (zh, value))                                                                                 \
    X(COMM, int32_t, VX_GetNumOfTrays, ZR_GetNumOfTrays, (int32_t device), (zh))                   \
    X(COMM, int32_t, VX_SetSizeCheck, ZR_SetSizeCheck, (int32_t device, int32_t on), (zh, on))     \
    X(COMM, int32_t, VX_SetOpos, ZR_SetOpos, (int32_t device, int32_t on), (zh, on))               \
    X(COMM, int32_t, VX_SetBinaryMode, ZR_SetBinaryMode, (int32_t device, int32_t on), (zh, on))   \
    X(COMM, int32_t, VX_SetBLL4, ZR_SetBLL4, (int32_t device, int32_t on), (zh, on))               \
    X(COMM, int32_t, VX_SetSioProtocol, ZR_SetSioProtocol, (int32_t device, int32_t on), (zh, on)) \
    X(COMM, int32_t, VX_SetFreespace, ZR_SetFreespace, (int32_t device, int32_t on), (zh, on))     \
    X(COMM, int32_t, VX_SetExtDir, ZR_SetExtDir, (int32_t device, int32_t on), (zh, on))           \
    X(COMM, int32_t, VX_SetCutCommand, ZR_SetCutCommand, (int32_t device, int32_t value),          \
      (zh, value))                                                                                 \
    X(COMM, int32_t, VX_SetTargetPosition, ZR_SetTargetPosition, (int32_t device, int32_t value),  \
      (zh, value))                                                                                 \
    X(COMM_ZERO, int32_t, VX_SetWriteFunc, ZR_SetWriteFunc, (int32_t device, ZRWriteFunc func),    \
      (zh, func))                                                                                  \
    X(COMM_ZERO, int32_t, VX_SetReadFunc, ZR_SetReadFunc, (int32_t device, ZRReadFunc func),       \
      (zh, func))                                                                                  \
    X(COMM_ZERO, int32_t, VX_SetPortTimeout, ZR_SetPortTimeout,                                    \
      (int32_t device, int32_t milliseconds), (zh, milliseconds))                                  \
    X(COMM_ZERO, int32_t, VX_EnterBoot, ZR_EnterBoot, (int32_t device), (zh))                      \
    X(COMM_ZERO, int32_t, VX_SendBootData, ZR_SendBootData,                                        \
      (int32_t device, int32_t address, const void* data), (zh, address, data))                    \
    X(COMM_ZERO, int32_t, VX_ExitBoot, ZR_ExitBoot, (int32_t device), (zh))                        \
    X(COMM, int32_t, VXO_Print, ZRO_Print, (int32_t device), (zh))                                 \
    X(COMM, int32_t, VXO_ExitTicket, ZRO_ExitTicket, (int32_t device), (zh))                       \
    X(COMM, int32_t, VXO_ClearLayer, ZRO_ClearLayer, (int32_t device), (zh))                       \
    X(COMM, int32_t, VXO_DrawText, ZRO_DrawText,                                                   \
      (int32_t device, int32_t x, int32_t y, int32_t a, int32_t b, int32_t c, const char* text),   \
      (zh, x, y, a, b, c, text))                                                                   \
    X(COMM, int32_t, VXO_DrawBarcode, ZRO_DrawBarcode,                                             \
      (int32_t device, int32_t x, int32_t y, int32_t a, int32_t height, const char* digits),       \
      (zh, x, y, a, height, digits))                                                               \
    X(COMM, int32_t, VXO_EraseTicket, ZRO_EraseTicket, (int32_t device), (zh))                     \
    X(COMM, int32_t, VXO_GetHeadTemperature, ZRO_GetHeadTemperature, (int32_t device), (zh))       \
    X(COMM, int32_t, VXO_SetPreheating, ZRO_SetPreheating, (int32_t device, int32_t on), (zh, on)) \
    X(COMM, int32_t, VXO_GetTicketStatus, ZRO_GetTicketStatus, (int32_t device), (zh))             \
    X(COMM, int32_t, VX_GetTicketStatus, ZRO_GetTicketStatus, (int32_t device), (zh))              \
    X(COMM, int32_t, VXO_HasOperatingTemperature, ZRO_HasOperatingTemperature, (int32_t device),   \
      (zh))                                                                                        \
    X(COMM, int32_t, VX_HasOperatingTemperature, ZRO_HasOperatingTemperature, (int32_t device),    \
      (zh))                                                                                        \
    X(TRACK, int32_t, VX_GetTrackCOMP, ZR_GetGSNR, (int32_t device, int32_t layer), (zh, layer))   \
    X(TRACK, int32_t, VX_GetTrackAPID, ZR_GetAPID, (int32_t device, int32_t layer), (zh, layer))   \
    X(TRACK, int32_t, VX_GetSegmentType, ZR_GetSegmentType, (int32_t device), (zh))                \
    X(TRACK, int32_t, VX_SetSegmentType, ZR_SetSegmentType, (int32_t device, int32_t value),       \
      (zh, value))                                                                                 \
    X(TRACK, int32_t, VX_SetVarbitOffset, ZR_SetVarbitOffset,                                      \
      (int32_t device, int32_t variableBits), (zh, variableBits))                                  \
    X(TRACK, int32_t, VX_GetFixbits, ZR_GetFixbits, (int32_t device), (zh))                        \
    X(TRACK, int32_t, VX_GetVarbits, ZR_GetVarbits, (int32_t device), (zh))                        \
    X(TRACK, int32_t, VX_GetNumOfVars, GetNumOfVars, (int32_t device), (zh))                       \
    X(TRACK, int32_t, VX_GetVarNumber, GetVarNumber, (int32_t device, int32_t index), (zh, index)) \
    X(TRACK, int32_t, VX_GetVarDimension, GetVarDimension, (int32_t device, int32_t index),        \
      (zh, index))                                                                                 \
    X(TRACK, int32_t, VX_GetVarType, GetVarType, (int32_t device, int32_t index), (zh, index))     \
    X(TRACK, int32_t, VX_GetCurMaskNumber, GetCurMaskNumber, (int32_t device), (zh))               \
    X(TRACK, int32_t, VX_InitTrackData, ZR_InitTrackData,                                          \
      (int32_t device, int32_t chipId, int32_t apid, int32_t coid, const uint8_t* bytes,           \
       int32_t length),                                                                            \
      (zh, chipId, apid, coid, bytes, length))                                                     \
    X(TRACK, uint8_t*, VX_GetImagePtr, ZR_GetImagePtr,                                             \
      (int32_t device, int32_t headerWord, int32_t serialNumber, int32_t checkVariable),           \
      (zh, headerWord, serialNumber, checkVariable))                                               \
    X(TRACK, int32_t, VX_GetDataImage, ZR_GetDataImage,                                            \
      (int32_t device, uint8_t * buffer, int32_t headerWord, int32_t serialNumber,                 \
       int32_t checkVariable),                                                                     \
      (zh, buffer, headerWord, serialNumber, checkVariable))                                       \
    X(TRACK, int32_t, VX_GetDataString, ZR_GetDataString, (int32_t device, char* buffer),          \
      (zh, buffer))                                                                                \
    X(TRACK, int32_t, VX_GetImageSize, ZR_GetImageSize, (int32_t device), (zh))                    \
    X(TRACK, int32_t, VX_GetLayerAPID, ZR_GetLayerAPID, (int32_t device, int32_t layer),           \
      (zh, layer))                                                                                 \
    X(TRACK, int32_t, VX_GetLayerVEND, ZR_GetLayerVEND, (int32_t device, int32_t layer),           \
      (zh, layer))                                                                                 \
    X(TRACK, int32_t, VX_GetLayerCOID, ZR_GetLayerCOID, (int32_t device, int32_t layer),           \
      (zh, layer))                                                                                 \
    X(TRACK, int32_t, VX_GetTrackIndex, ZR_GetTrackIndex, (int32_t device, int32_t layer),         \
      (zh, layer))                                                                                 \
    X(TRACK, int32_t, VX_GetTrackInfo, ZR_GetTrackInfo,                                            \
      (int32_t device, int32_t index, int32_t * layer, int32_t * apid, int32_t * coid),            \
      (zh, index, layer, apid, coid))                                                              \
    X(TRACK, int32_t, VX_GetChipID, ZR_GetChipID, (int32_t device), (zh))                          \
    X(TRACK, int32_t, VX_GetChipInfo, ZR_GetChipInfo, (int32_t device, int32_t index),             \
      (zh, index))                                                                                 \
    X(TRACK, int32_t, VX_GetSerialNumber, ZR_GetSerialNumber, (int32_t device), (zh))              \
    X(TRACK, int32_t, VX_GetSerialNumberHigh, ZR_GetSerialNumberHigh, (int32_t device), (zh))      \
    X(TRACK, uint64_t, VX_GetSerialNumber64, ZR_GetSerialNumber64, (int32_t device), (zh))         \
    X(TRACK, int32_t, VX_GetSerialNumberString, ZR_GetSerialNumberString,                          \
      (int32_t device, char* buffer), (zh, buffer))                                                \
    X(TRACK, int32_t, VX_GetLuhnDigit, ZR_GetLuhnDigit, (int32_t device), (zh))                    \
    X(TRACK, int32_t, VX_GetCheckDigit, ZR_GetCheckDigit, (int32_t device), (zh))                  \
    X(TRACK, int32_t, VX_SetSerialNumber, ZR_SetSerialNumber, (int32_t device, int32_t low),       \
      (zh, low))                                                                                   \
    X(TRACK, int32_t, VX_SetSerialNumber64, ZR_SetSerialNumber64,                                  \
      (int32_t device, int32_t low, int32_t high), (zh, low, high))                                \
    X(TRACK, int32_t, VX_GetNullInfo, ZR_GetNullInfo, (int32_t device), (zh))                      \
    X(TRACK, int32_t, VX_SetNullInfo, ZR_SetNullInfo, (int32_t device, int32_t value),             \
      (zh, value))                                                                                 \
    X(TRACK, int32_t, VX_GetTrackChipID, ZR_GetTrackChipID, (int32_t device), (zh))                \
    X(TRACK, int32_t, VX_SetTrackChipID, ZR_SetTrackChipID, (int32_t device, int32_t value),       \
      (zh, value))                                                                                 \
    X(TRACK, int32_t, VX_SetCData, SetCData, (int32_t device, int32_t variable, const char* text), \
      (zh, variable, text))                                                                        \
    X(TRACK, int32_t, VX_SetIData, SetIData, (int32_t device, int32_t variable, int32_t value),    \
      (zh, variable, value))                                                                       \
    X(TRACK, int32_t, VX_SetTData, SetTData,                                                       \
      (int32_t device, int32_t variable, const ZRTime* time), (zh, variable, time))                \
    X(TRACK, int32_t, VX_SetVariable, ZR_SetVariable,                                              \
      (int32_t device, int32_t variable, const char* text), (zh, variable, text))                  \
    X(TRACK, int32_t, VX_GetVariable, GetZRVariable,                                               \
      (int32_t device, int32_t variable, char* buffer), (zh, variable, buffer))                    \
    X(TRACK, int32_t, VX_DefineLCR, ZR_DefineLCR, (int32_t device, int32_t checkVariable),         \
      (zh, checkVariable))                                                                         \
    X(KEY, int32_t, VX_GetNumOfMasks, GetNumOfMasks, (int32_t device), (zh))                       \
    X(KEY, int32_t, VX_GetMaskNumber, GetMaskNumber, (int32_t device, int32_t index), (zh, index))

#endif /* VENDRIX_FORWARDERS_H */
