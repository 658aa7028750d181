/*
 * Vendrix - the ticket library.
 *
 * Loads ticket mask files, fills ticket variables, renders and prints ticket
 * faces and writes access data onto carriers through the device library
 * Zorlink32. This header compiles as C and C++.
 *
 * Handles: device handles 0..15 (an opened output device with its own
 * Zorlink32 comm and track handles) and image handles 16..31 (a loaded
 * ticket mask file with its variables). A bad handle, or one of the other
 * kind, is refused with -1 by every function.
 *
 * Results: 0 success, negative an error code (Zorlink32's codes pass
 * through unchanged); functions that answer a value return it directly;
 * functions that answer a text copy it into the caller's buffer and
 * return 0. Texts are zero-terminated Latin-1 (windows-1252). No exception
 * leaves the library: one that would gives -1 (a null pointer where a
 * pointer is answered).
 *
 * One caller thread at a time: the library has no locks.
 */
#ifndef VENDRIX_H
#define VENDRIX_H

#include <stdint.h>

#include <zorlink32.h>

#if defined(__GNUC__)
#define VX_API __attribute__((visibility("default")))
#else
#define VX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VX_VERSION_NUMBER 583

/* Error codes of the library itself, from the one table in vendrix/errors.h
 * (VX_E_HANDLE -1, VX_E_OPEN -5, VX_E_MASK_FILE -303, ...). */
#include "vendrix/errors.h"

#define VX_ERROR_CONSTANT(name, code, text) VX_E_##name = (code),
typedef enum VXErrorCode { VX_ERRORS(VX_ERROR_CONSTANT) } VXErrorCode;
#undef VX_ERROR_CONSTANT

/* Actions reported to the progress callback. */
typedef enum PrAction {
    PR_DONE = 0,     /* a phase ended */
    PR_TRANSFER = 1, /* a layer is being sent; value: the layer */
    PR_PRINT = 2,    /* the printer prints a layer; value: the layer */
    PR_CODE = 3,     /* the carrier is being written */
    PR_CARRIER = 4,  /* a ticket is fed or the carrier read */
    PR_ERROR = 5,    /* the phase ended with an error */
    PR_KILL = 6,     /* the carrier directory is erased */
    PR_VERIFY = 7,   /* carrier data is verified */
    PR_SEARCH = 8,   /* a track is searched */
    PR_ABORTING = 9  /* abort requested, waiting for the printer */
} PrAction;

/* Progress callback of a device: (action, value, percent 0..100).
 * Returning 0 asks to abort the current wait or transfer. */
typedef int32_t (*VXProgressFunc)(int32_t action, int32_t value, int32_t percent);

/* Printer settings of the settings dialog and the registry (212 bytes).
 * Slider values run 0..20, default 10; layers in the order yellow,
 * magenta, cyan, black, transparent. */
typedef struct PRINTER_SETUP {
    char application[50]; /* printer version texts */
    char kernel[50];
    char lca[50];
    int32_t contrast[5];
    int32_t intensity[5];
    int32_t monoPrint, monoErase, metamorphosePrint, metamorphoseErase;
    int32_t memory; /* 1 extended, 0 standard, -1 not known */
} PRINTER_SETUP;

/* ---- Handles ---------------------------------------------------------- */

/* Opens a device at 19200 baud without OPOS; port 500 opens no port. */
VX_API int32_t VX_GetDeviceHandle(int32_t port);
/* opos non-zero switches OPOS, binary frames and BLL4 on. -1 when all 16
 * devices are in use, -5 when the port does not open. */
VX_API int32_t VX_GetDeviceHandleEx(int32_t port, int32_t baud, int32_t opos);
/* New image handle; with a path the mask file is loaded at once (its error
 * is returned and no handle is made). */
VX_API int32_t VX_GetImageHandle(const char* maskFile);
/* Closes a device (and its port) or an image handle. */
VX_API int32_t VX_CloseHandle(int32_t handle);

/* ---- Library settings and information --------------------------------- */

VX_API int32_t VX_GetVersionNumber(void);  /* 583 */
VX_API int32_t VX_GetVENDRIXVersion(void); /* 583 */
VX_API int32_t VX_GetZORLINKVersion(void);
/* The device's firmware version text (ZR_GetVersion); GetZRError() when
 * there is none. */
VX_API int32_t VX_GetVersion(int32_t device, char* buffer);
VX_API int32_t VX_GetZRVersion(int32_t device, char* buffer);

/* Unchanged forwards to the Zorlink32 functions of the same name. */
VX_API int32_t VX_SetCompanyID(int32_t companyId, int32_t index);
VX_API int32_t VX_SetApplicationID(int32_t applicationId, int32_t index);
VX_API int32_t VX_SetVendorID(int32_t vendorId); /* always 0 */
VX_API int32_t VX_GetGlobalAPID(void);
VX_API int32_t VX_GetGlobalCOID(void);
VX_API int32_t VX_GetGlobalCOMP(void); /* the COID */
VX_API int32_t VX_SetCommRepeats(int32_t count);
/* Replaces, for the whole process, the idle callback that every device
 * installs; Zorlink32 waits then no longer reach the progress callbacks. */
VX_API ZRIdleFunc VX_SetIdleFunc(ZRIdleFunc func);
VX_API int32_t VX_SetTDFPath(const char* path);
VX_API int32_t VX_SetTDFImage(const void* image, int32_t apid, int32_t lowCoid, int32_t highCoid);
VX_API int32_t VX_SetTDFilename(const char* name, int32_t apid, int32_t lowCoid, int32_t highCoid);
VX_API int32_t VX_GetError(void);

/* Keeps a (the mask-table key) and b (handed to track reads) in the device
 * and calls SetZRConstants(a, b). */
VX_API int32_t VX_SetConstants(int32_t device, int32_t a, int32_t b);
VX_API int32_t VX_SetZRConstants(int32_t device, int32_t a, int32_t b);
VX_API int32_t VX_SetProgressFunc(int32_t device, VXProgressFunc func);
/* The device's last printer error text: the print system's for an office
 * or card printer that has one, else ZR_GetErrorText; -20 when none. */
VX_API int32_t VX_GetErrorText(int32_t device, char* buffer);
/* Photo-dialog caption 0..9, at most 512 characters; -2003 otherwise. */
VX_API int32_t VX_SetText(int32_t index, const char* text);
/* The text of one of the library's own error codes (vendrix/errors.h); the
 * empty text for any other number. The text lives as long as the library. */
VX_API const char* VX_GetErrorCodeText(int32_t code);

/* ---- Ticket mask files and ticket variables --------------------------- */

VX_API int32_t VX_LoadMaskFile(int32_t image, const char* path);
/* code 1 mask count, 2..5 the integers at offsets 16, 20, 24, 28, 6 offset
 * 8, 7 offset 12, 8 offset 32; written as decimal text. */
VX_API int32_t VX_QueryFileInfo(int32_t image, char* text, int32_t code);
/* code 1 offset 8, 2 object count, 3 name, 4 width, 5 height, 6 x offset,
 * 7 y offset, 8 offset 12, 9 offset 16, 10 flags, 11 varnish index. */
VX_API int32_t VX_QueryMaskInfo(int32_t image, char* text, int32_t mask, int32_t code);
VX_API int32_t VX_GetNumOfOptMasks(int32_t image);
VX_API int32_t VX_SelectOptMask(int32_t image, int32_t mask);
VX_API int32_t VX_RemoveVars(int32_t image);
VX_API int32_t VX_SetTicketIData(int32_t image, int32_t number, int32_t value);
VX_API int32_t VX_SetTicketDData(int32_t image, int32_t number, double value);
VX_API int32_t VX_SetTicketCData(int32_t image, int32_t number, const char* text);
/* month 1..12, year with four digits (taken modulo 1900). */
VX_API int32_t VX_SetTicketTData(int32_t image, int32_t number, int32_t day, int32_t month,
                                 int32_t year, int32_t hour, int32_t minute, int32_t second);
/* The text form of a variable (at most 255 characters and the zero). */
VX_API int32_t VX_GetTicketVariable(int32_t image, int32_t number, char* text);
VX_API int32_t VX_SetBarcode(int32_t image, int32_t x, int32_t y, int32_t a, int32_t b,
                             const char* digits);
VX_API int32_t VX_SetIntegratedBarcode(int32_t image, const char* text);
/* Millimetres; stored as dots (value * 7.9, truncated). */
VX_API int32_t VX_SetPrnPosition(int32_t image, int32_t x, int32_t y);
VX_API int32_t VX_SuppressBlack(int32_t image, int32_t flag);
VX_API int32_t VX_SuppressVarnish(int32_t image, int32_t flag);
VX_API int32_t VX_SetCoding(int32_t image, int32_t flag);
VX_API int32_t VX_SetPrinting(int32_t image, int32_t flag);
/* Reads the carrier on the device into the image's ticket variables. */
VX_API int32_t VX_ReadTicketTrack(int32_t image, int32_t device);

/* ---- Photos ------------------------------------------------------------ *
 * Photo number k is the k-th photo object of the selected mask. Photos
 * loaded here are drawn in their photo objects; photo objects without one
 * get a photo captured with the capture dialog during production. */

/* The photo dialog: the operator picks a picture file (video 0) or freezes
 * the live camera picture, cuts out a frame of the output's proportions, and
 * the cut is written as a JPEG file of width x height (0 or less: 307 x 390)
 * at quality 0..100 (0 or less: 80). 1 written; -1 no picture or no path;
 * -11 closed; -2003 width above 1200 or quality above 100; -302 not written. */
VX_API int32_t VX_AcquirePhoto(const char* path, int32_t width, int32_t height, int32_t quality,
                               int32_t video);
/* Loads photo `index` (0..100) from an image file: 0; -20 index; -6 the file
 * cannot be read; -9 or -20 from the monochrome conversion. */
VX_API int32_t VX_LoadAcquired(int32_t image, const char* path, int32_t index);
/* The same from memory (length 10..10,000,000 bytes; -20 otherwise). */
VX_API int32_t VX_LoadAcquiredImage(int32_t image, const uint8_t* bytes, int32_t length,
                                    int32_t index);
/* Empties a loaded photo's slot: 0; -20 when there is no such slot. */
VX_API int32_t VX_DeleteAcquired(int32_t image, int32_t index);
/* Writes captured photo `index` (in the order taken) as a Windows bitmap;
 * the file name is upper-cased and ".BMP" added when missing: 0; -20 bad
 * path (none, or 250 characters or more) or index; -300 not created; -302
 * not written. */
VX_API int32_t VX_SaveAcquired(int32_t image, const char* path, int32_t index);
/* Writes it as a JPEG file at compression level 0..100 (above 90 counts as
 * 90) to the path as given: 0; -2003 level; -20 path or index; -7 not
 * decodable; -8 not written. */
VX_API int32_t VX_SaveAcquiredJpg(int32_t image, const char* path, int32_t index, int32_t level);
/* Brightness and contrast of photos, -100..100 (-2003 otherwise). */
VX_API int32_t VX_SetAcquiredIntensity(int32_t image, int32_t value);
VX_API int32_t VX_SetAcquiredContrast(int32_t image, int32_t value);

/* ---- Output devices ---------------------------------------------------- */

/* Prints the device's ticket faces on an office printer: a print queue, or a
 * PDF file when the name ends in ".pdf". "PORT:PRINTER" names the raw port
 * for card moves and the printer. 0; -5 when there is no such printer. */
VX_API int32_t VX_PrintToWindowsDevice(int32_t device, const char* name);
/* 0 normal; 2 writes the printer data of each ticket into a file chosen at
 * VX_BeginTicket ("image.510"); any other value only stops WaitForReady. */
VX_API int32_t VX_SetOutputType(int32_t device, int32_t type);
/* Switches; the setters answer 0, the "Is" functions the switch. */
VX_API int32_t VX_Freeze(int32_t device, int32_t flag);
VX_API int32_t VX_IsFrozen(int32_t device);
VX_API int32_t VX_SetFastmode(int32_t device, int32_t flag);
VX_API int32_t VX_IsFastmode(int32_t device);
VX_API int32_t VX_SetMetamorphose(int32_t device, int32_t flag);
VX_API int32_t VX_IsMetamorphose(int32_t device);
VX_API int32_t VX_SetBarcodeVerify(int32_t device, int32_t value);
VX_API int32_t VX_GetTray(int32_t device);
/* tray 1..; wait: with speed optimizing, wait for the print position. */
VX_API int32_t VX_ChooseTray(int32_t device, int32_t tray, int32_t wait);
VX_API int32_t VX_MoveTicket(int32_t device, int32_t steps, int32_t flag);
VX_API int32_t VX_DropHead(int32_t device);
VX_API int32_t VX_LiftHead(int32_t device);
/* 0 when ready, -203 after the time-out. */
VX_API int32_t VX_WaitForReady(int32_t device, int32_t milliseconds);
/* 1 extended memory, 0 standard, -1 not known. */
VX_API int32_t VX_IsMemoryExtension(int32_t device);
/* layer 1..5 (yellow .. transparent), value 0..20; check non-zero answers
 * the printer's error status. */
VX_API int32_t VX_ModifyContrast(int32_t device, int32_t layer, int32_t value, int32_t check);
VX_API int32_t VX_ModifyIntensity(int32_t device, int32_t layer, int32_t value, int32_t check);
/* values[0] names the layer; the printer's five values come back. */
VX_API int32_t VX_ReadContrast(int32_t device, int32_t* values);
VX_API int32_t VX_ReadIntensity(int32_t device, int32_t* values);
VX_API int32_t VX_ReadHeadResistance(int32_t device);
/* How many values were read (at most count). */
VX_API int32_t VX_ReadHeadResistances(int32_t device, int32_t* values, int32_t count);
VX_API int32_t VX_PrintTestCard(int32_t device, int32_t variant);
/* Loads printer firmware (the bytes of a "*.x50" or "*.510" file). */
VX_API int32_t VX_DownloadProgram(int32_t device, const uint8_t* data, int32_t length);
/* The printer settings dialog: 1 after "OK" (settings stored, and copied
 * into setup when given), 2 after "Abbrechen"; -2004 without a window
 * system (the caller has no Qt Widgets application). */
VX_API int32_t VX_SetupPrinter(int32_t device, PRINTER_SETUP* setup);
/* Readies the printer for a ticket in mono mode: 0, -12 when that failed
 * (output type 2: the file was not chosen or not created). */
VX_API int32_t VX_BeginTicket(int32_t device);
/* Ends the file output of output type 2. */
VX_API int32_t VX_EndTicket(int32_t device);

/* ---- Ticket production ------------------------------------------------- */

/* Produces one ticket of the image's selected mask on the device: the
 * ticket variables go into the carrier's data mask, a ticket is fed, the
 * carrier written and the face printed as the switches and the device's
 * kind say, the ticket ejected and counted ("Counter" of Vendrix.INI). The
 * date: day 1..31, month 1..12, year with four digits up to 2030 (-53
 * otherwise, before the device is touched); its time is 23:59:59.
 * 0 or an error: -53, -304 no mask, -202 aborted by the progress callback
 * or not started, -6 a face not drawn, -8 the print system failed (the text
 * is VX_GetErrorText's), and every error of the device library. */
VX_API int32_t VX_ProduceTicket(int32_t image, int32_t device, int32_t day, int32_t month,
                                int32_t year);

/* Carrier operations with progress: each reports to the device's progress
 * callback while it runs and answers the device library's result. Dates
 * as for VX_ProduceTicket (at 00:00:00); VX_UpdateTrack with all three
 * zero writes no date. Writes feed a ticket first when the reading device
 * asks for it. */
VX_API int32_t VX_WriteTrack(int32_t device, int32_t day, int32_t month, int32_t year);
VX_API int32_t VX_WriteTrackCS(int32_t device, int32_t day, int32_t month, int32_t year,
                               int32_t checkVariable);
VX_API int32_t VX_UpdateTrack(int32_t device, int32_t day, int32_t month, int32_t year);
VX_API int32_t VX_UpdateTrackCS(int32_t device, int32_t day, int32_t month, int32_t year,
                                int32_t checkVariable);
VX_API int32_t VX_WriteTrackNative(int32_t device, int32_t layer);
VX_API int32_t VX_ReadDir(int32_t device, int32_t timeoutMs);
VX_API int32_t VX_ReadDirEx(int32_t device, int32_t timeoutMs, int32_t keep);
VX_API int32_t VX__ReadDir(int32_t device, int32_t timeoutMs, int32_t keep);
/* After SetZRConstants with the device's two constants (VX_SetConstants). */
VX_API int32_t VX_ReadTrack(int32_t device);
VX_API int32_t VX_ReadForUpdate(int32_t device);
VX_API int32_t VX_SearchTrack(int32_t device, int32_t apid, int32_t coid);
VX_API int32_t VX_KillDir(int32_t device, int32_t layer);

/* ---- Forwarders with a conversion ------------------------------------- */

/* Text of a carrier variable into `text`; GetZRError() when there is none. */
VX_API int32_t VX_GetCData(int32_t device, int32_t variable, char* text);
VX_API int32_t VX_GetIData(int32_t device, int32_t variable, int32_t* value);
/* month 1..12, year with four digits. */
VX_API int32_t VX_GetTData(int32_t device, int32_t variable, int32_t* day, int32_t* month,
                           int32_t* year, int32_t* hour, int32_t* minute, int32_t* second);
VX_API int32_t VX_GetExpirence(int32_t device, int32_t* day, int32_t* month, int32_t* year);
/* Name of data mask `index` of the device's mask table; -57 when none. */
VX_API int32_t VX_GetMaskName(int32_t device, int32_t index, char* name);
VX_API int32_t VX_SetSecurity(int32_t device, const char* key); /* "" passes none */
VX_API int32_t VX_SetReadingDevice(int32_t device, int16_t value);
VX_API int32_t VX_EnableSpeedOptimizing(int32_t device, int32_t flag);
VX_API int32_t VX_GetTicket(int32_t device, int32_t tray);
VX_API int32_t VX_ExitTicket(int32_t device);
VX_API int32_t VX_ExitTicketEx(int32_t device, int32_t mode);
VX_API int32_t VX_EraseTicket(int32_t device, int32_t a, int32_t b, int32_t c);
VX_API int32_t VX_GetHeadTemperature(int32_t device);
VX_API int32_t VX_DrawBarcode(int32_t device, int32_t x, int32_t y, int32_t a, int32_t b,
                              const char* text);
VX_API int32_t VX_SetPreheating(int32_t device, int32_t value);

/* Mask-table functions with the device's mask-table key, and the functions
 * that take two Zorlink32 handles. */
VX_API int32_t VX_SelectMask(int32_t device, int32_t maskNumber);

/* Under its plain name this is Zorlink32's ZR_SetVarbitBegin itself: it
 * takes a Zorlink32 track handle, not a device handle. */
VX_API int32_t VX_SetVarbitBegin(int32_t track, int32_t variable);
/* Comm and track handle of the device. */
VX_API int32_t VX_ReadTrackImage(int32_t device, int32_t index, uint8_t* buffer);
VX_API int32_t VX_WriteTrackImage(int32_t device, int32_t index, const uint8_t* bytes,
                                  int32_t ignored);
VX_API int32_t VX_VerifyTrack(int32_t source, int32_t target);
VX_API int32_t VX_CopyTrack(int32_t source, int32_t target);
VX_API int32_t VX_CopyDirInfo(int32_t source, int32_t target);

/* ---- Plain forwarders -------------------------------------------------- *
 * Each takes a device handle in place of the Zorlink32 comm handle (or
 * track handle, or mask-table key) and otherwise the arguments and result
 * of the Zorlink32 function it names; see vendrix/forwarders.h. */
#include "vendrix/forwarders.h"

#define VX_DECLARE_FORWARDER(kind, result, name, target, params, args) VX_API result name params;
VX_FORWARDERS(VX_DECLARE_FORWARDER)
#undef VX_DECLARE_FORWARDER

#ifdef __cplusplus
}
#endif

#endif /* VENDRIX_H */
