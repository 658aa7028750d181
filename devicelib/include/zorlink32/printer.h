/* Included by zorlink32.h only.
 *
 * Ticket printer command set. A comm handle reaches one of these printers:
 *   reader only      serial port below 301 without OPOS mode: nothing is
 *                    sent and every printer function returns 0
 *   OPOS printer     serial port with OPOS mode (ZR_SetOpos): link
 *                    commands, mostly the ZRO_ functions
 *   parallel printer port 301..400: text commands ESC <text> CR, answers
 *                    from the reverse channel as decimal numbers
 *   USB printer      a USB device is open: USB exchanges with their own
 *                    command codes (16-bit values low byte first)
 * Functions that only exist for parallel printers return 0 on every other
 * kind. Printer errors come back as -1000 - n with the printer's own text
 * available through ZR_GetErrorText.
 *
 * Positions are printer dots. USB printers turn (x, y) into their own frame
 * (640 - y, x). */
#ifndef ZORLINK32_PRINTER_H
#define ZORLINK32_PRINTER_H

/* Waiting and status (parallel printers). */
ZR_API int32_t ZR_WaitForReady(int32_t handle, int32_t ms);
ZR_API int32_t ZR_GetErrorStatusTimed(int32_t handle, int32_t ms);
ZR_API int32_t ZR_GetErrorStatus(int32_t handle);
ZR_API int32_t ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms);
ZR_API int32_t ZR_ReadLPTBuffer(int32_t handle, void* buffer, int32_t size, int32_t ms);
/* Bit 7 set when not busy, bit 4 set when selected. */
ZR_API int32_t ZR_GetPrinterStatus(int32_t handle);
ZR_API int32_t ZR_ResetPrinter(int32_t handle);
ZR_API int32_t ZR_SwitchReadomat(int32_t handle, int32_t on);
ZR_API int32_t IsReadomat(int32_t handle);
ZR_API int32_t ZR_IsReadomat(int32_t handle);

/* Printing. */
ZR_API int32_t ZR_ClearLayer(int32_t handle);
ZR_API int32_t ZR_DrawText(int32_t handle, int32_t x, int32_t y, int32_t rotation, int32_t font,
                           int32_t a6, int32_t style, const char* text);
ZR_API int32_t ZR_DrawBarcode(int32_t handle, int32_t x, int32_t y, int32_t rotation,
                              int32_t height, const char* digits);
ZR_API int32_t ZR_DrawPoint(int32_t handle, int32_t x, int32_t y);
ZR_API int32_t ZR_DrawLine(int32_t handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZR_API int32_t ZR_DrawBar(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height);
ZR_API int32_t ZR_DrawRect(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t lineWidth);
ZR_API int32_t ZR_DrawCircle(int32_t handle, int32_t x, int32_t y, int32_t radius);
/* pixels: width * height bytes, row by row, nonzero = black. The third
 * argument is not used. */
ZR_API int32_t ZR_DrawImage(int32_t handle, int32_t x, int32_t unused, int32_t width,
                            int32_t height, const void* pixels);
ZR_API int32_t ZR_PrintTicket(int32_t handle);
ZR_API int32_t ZR_PrintTicketEx(int32_t handle, int32_t n);
ZR_API int32_t ZR_PrintTicketVerify(int32_t handle, int32_t p1, int32_t p2, int32_t side,
                                    int32_t p4, int32_t p5, const char* text);
ZR_API int32_t ZR_EraseTicket(int32_t handle, int32_t mode, int32_t from, int32_t to);
ZR_API int32_t ZR_Rapport(int32_t handle);
ZR_API int32_t ZR_PrintTestCard(int32_t handle, int32_t n);
ZR_API int32_t ZR_HeadCleanCycle(int32_t handle, int32_t n);
ZR_API int32_t ZR_ModifyContrast(int32_t handle, int32_t a, int32_t b);
ZR_API int32_t ZR_ModifyIntensity(int32_t handle, int32_t a, int32_t b);

/* Ticket transport. */
ZR_API int32_t ZR_GetTicket(int32_t handle, int32_t mode);
ZR_API int32_t ZR_ExitTicket(int32_t handle);
ZR_API int32_t ZR_ExitTicketEx(int32_t handle, int32_t n);
/* tray counts from 1; values below 1 are ignored. */
ZR_API int32_t ZR_ChooseTray(int32_t handle, int32_t tray, int32_t feed);
ZR_API int32_t ZR_MoveTicket(int32_t handle, int32_t n);
ZR_API int32_t ZR_DropHead(int32_t handle);
ZR_API int32_t ZR_LiftHead(int32_t handle);
ZR_API int32_t ZR_EnableSpeedOptimizing(int32_t handle, int32_t on);
/* seconds 1..20, else -2003. */
ZR_API int32_t ZR_SetTicketTimeout(int32_t handle, int32_t seconds);

/* Settings and queries. Strobe times 50..250, else -2003. */
ZR_API int32_t ZR_SetStrobeTime(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetEraseStrobeTime(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetMMPrintStrobeTime(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetMMEraseStrobeTime(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetPreheating(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetPreheatingTimeout(int32_t handle, int32_t value);
ZR_API int32_t ZR_GetStrobeTime(int32_t handle);
ZR_API int32_t ZR_GetEraseStrobeTime(int32_t handle);
ZR_API int32_t ZR_ReadHeadResistance(int32_t handle);
ZR_API int32_t ZR_GetHeadTemperature(int32_t handle);
ZR_API int32_t ZR_GetMMPrintStrobeTime(int32_t handle);
ZR_API int32_t ZR_GetMMEraseStrobeTime(int32_t handle);
ZR_API int32_t ZR_GetNumOfTrays(int32_t handle);
ZR_API int32_t ZR_GetPreheatingTimeout(int32_t handle);
/* Up to count answer bytes, each stored as a signed value. */
ZR_API int32_t ZR_ReadHeadResistances(int32_t handle, int32_t* values, int32_t count);
ZR_API int32_t ZR_GetTicketPosition(int32_t handle);
ZR_API int32_t ZR_IsInPrintingPosition(int32_t handle);
ZR_API int32_t ZR_GetPrinterProperty(int32_t handle);
ZR_API int32_t ZR_IsBarcodescanner(int32_t handle);
ZR_API int32_t ZR_IsMemoryExtension(int32_t handle);
/* which: -1 firmware date ("?D"), on USB -2..-6 select other parts. */
ZR_API int32_t ZR_PollPrinterVersion(int32_t handle, char* buffer, int32_t size, int32_t which);
ZR_API int32_t ZR_ReadBarcode(int32_t handle, int32_t a, int32_t b, int32_t c, int32_t d,
                              char* buffer, int32_t size);
ZR_API int32_t ZR_SetMetamorphosis(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetTargetPosition(int32_t handle, int32_t value);
ZR_API int32_t ZR_SetCutCommand(int32_t handle, int32_t value);

/* OPOS printers: 0 at once unless OPOS mode is on (the two status queries
 * also answer for other kinds). */
ZR_API int32_t ZRO_Print(int32_t handle);
ZR_API int32_t ZRO_ClearLayer(int32_t handle);
ZR_API int32_t ZRO_EraseTicket(int32_t handle);
ZR_API int32_t ZRO_ExitTicket(int32_t handle);
ZR_API int32_t ZRO_SetPreheating(int32_t handle, int32_t on);
ZR_API int32_t ZRO_GetHeadTemperature(int32_t handle);
ZR_API int32_t ZRO_HasOperatingTemperature(int32_t handle);
ZR_API int32_t ZRO_GetTicketStatus(int32_t handle);
ZR_API int32_t ZRO_DrawText(int32_t handle, int32_t x, int32_t y, int32_t a, int32_t b,
                            int32_t c, const char* text);
ZR_API int32_t ZRO_DrawBarcode(int32_t handle, int32_t x, int32_t y, int32_t a, int32_t height,
                               const char* digits);

#endif
