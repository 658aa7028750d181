/* Included by zorlink32.h only.
 *
 * Carrier directory and identity. A track handle holds, besides its image,
 * the carrier's chip ID (carrier type), serial number and a directory of up
 * to eight entries (layer, APID, COID; in the free-space form also an entry
 * flag and a vendor ID). Layers are numbered 1..7 on the carrier; entries
 * are indexed 0..7.
 *
 * The two header bytes in front of the image carry the expiry date:
 *   bits 0..7   month index = (year - 96) * 12 + month, modulo 256
 *   bits 8..12  day (1..31)
 *   bit  13     null info       bits 14..15  track chip ID
 * read back, a month index below 128 counts as index + 256 (September 2006
 * to December 2027).
 */
#ifndef ZORLINK32_CARRIER_H
#define ZORLINK32_CARRIER_H

/* Reading the directory. Forms by the port's switches: plain (the reader
 * sends an "L" message when a carrier arrives), BLL4 (ZR_SetBLL4; the
 * answer to the enabling command carries the directory, with chip
 * information when ZR_SetExtDir is on) and free-space (ZR_SetFreespace).
 * A time limit of 0 means 2000 ms. ZR_ReadDir and ZR_ReadDirEx return 0,
 * 1 (identity or status only), or a code (-13 no carrier in time). */
ZR_API int32_t ZR_EnableRead(int32_t handle, int32_t mode);
ZR_API int32_t ZR_ReadDirEx(int32_t handle, int32_t track, int32_t limitMs, int32_t keep);
ZR_API int32_t _ZR_ReadDir(int32_t handle, int32_t track, int32_t limitMs, int32_t keep);
ZR_API int32_t ZR_ReadDir(int32_t handle, int32_t track, int32_t limitMs);
ZR_API int32_t ZR_SetReadingDevice(int32_t handle, int16_t code);
ZR_API int32_t ZR_SetExtDir(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetFreespace(int32_t handle, int32_t on);
ZR_API int32_t ZR_SetCompatibilityFlag(int32_t handle, int32_t on);
/* The layer of the first entry of APID and COID (which become the
 * process-wide values), 0 when none, or a code. */
ZR_API int32_t ZR_SearchTrack(int32_t handle, int32_t track, int32_t apid, int32_t coid,
                              int32_t limitMs);
ZR_API int32_t ZR_KillDir(int32_t handle, int32_t track, int32_t layer);

/* Identity. */
ZR_API int32_t ZR_GetChipID(int32_t track);
ZR_API int32_t ZR_SetChipID(int32_t track, int16_t chipId);
ZR_API int32_t ZR_IsIsoChip(int32_t chipId);
ZR_API int32_t ZR_GetSerialNumber(int32_t track);
ZR_API int32_t ZR_GetSerialNumberHigh(int32_t track);
ZR_API uint64_t ZR_GetSerialNumber64(int32_t track);
/* The serial number 64 in decimal; the buffer holds 21 bytes. */
ZR_API int32_t ZR_GetSerialNumberString(int32_t track, char* buffer);
ZR_API int32_t ZR_SetSerialNumber(int32_t track, int32_t low);
ZR_API int32_t ZR_SetSerialNumber64(int32_t track, int32_t low, int32_t high);
ZR_API int32_t ZR_GetChipInfo(int32_t track, int32_t index);
ZR_API int32_t ZR_GetCheckDigit(int32_t track);
ZR_API int32_t ZR_GetLuhnDigit(int32_t track);

/* Directory. */
ZR_API int32_t ZR_GetLayerCOID(int32_t track, int32_t layer);
ZR_API int32_t ZR_GetGSNR(int32_t track, int32_t layer);
ZR_API int32_t ZR_GetLayerAPID(int32_t track, int32_t layer);
ZR_API int32_t ZR_GetAPID(int32_t track, int32_t layer);
ZR_API int32_t ZR_GetLayerVEND(int32_t track, int32_t layer);
ZR_API int32_t ZR_GetTrackIndex(int32_t track, int32_t layer);
ZR_API int32_t ZR_FindTrackIndex(int32_t track, int32_t apid, int32_t coid);
ZR_API int32_t ZR_GetTrackInfo(int32_t track, int32_t index, int32_t* layer, int32_t* apid,
                               int32_t* coid);
ZR_API int32_t ZR_CopyDirInfo(int32_t target, int32_t source);

/* Header. */
ZR_API int32_t ZR_GetExpiry(int32_t track, ZRTime* expiry);
ZR_API int32_t ZR_GetExpirence(int32_t track, ZRTime* expiry);
ZR_API int32_t ZR_SetExpiry(int32_t track, const ZRTime* expiry);
ZR_API int32_t ZR_GetNullInfo(int32_t track);
ZR_API int32_t ZR_SetNullInfo(int32_t track, int32_t value);
ZR_API int32_t ZR_GetSegmentType(int32_t track);
ZR_API int32_t ZR_SetSegmentType(int32_t track, int32_t value);
ZR_API int32_t ZR_GetTrackChipID(int32_t track);
ZR_API int32_t ZR_SetTrackChipID(int32_t track, int32_t value);
ZR_API int32_t ZR_SetNativeMode(int32_t track, int32_t on);
/* Header and image as hexadecimal text; the buffer holds 2 * 127 + 1
 * bytes. Result: image length + 2. */
ZR_API int32_t ZR_GetDataString(int32_t track, char* buffer);

#endif
