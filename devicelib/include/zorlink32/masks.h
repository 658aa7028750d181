/* Included by zorlink32.h only.
 *
 * Data-carrier mask tables (TDF) and track images with their variables.
 *
 * A mask table lists data masks; a mask lists numbered variables with a
 * bit width and a type (1 unsigned, 2 raw 32-bit, 3 date, 4 time, 5 date
 * and time, 6 text of 8-bit characters, 7 text of 6-bit characters). A
 * track handle holds one image (2 header bytes and up to 256 data bytes)
 * laid out by its selected mask. Tables are found by application (APID)
 * and the current company (COID, SetZRConstants):
 *   - named entries (SetTDFilename, SetTDFImage with a lowest COID >= 1)
 *     match an APID and a COID range;
 *   - application entries (SetTDFImage with a lowest COID < 1) match an
 *     APID alone; a missing one is loaded from the file "AI%06i.TDF" in
 *     the mask-table directory (SetTDFPath; on this platform the directory
 *     and the name are joined with "/").
 * Tables loaded from files live for the process; an image handed over by
 * SetTDFImage stays the caller's and must stay valid while it is used.
 *
 * Pointer results (GetMaskName, GetIData, GetCData, GetTData,
 * ZR_GetImagePtr, ZR_GetRawData) put their error code in the last error
 * (GetZRError) and return NULL. Values returned by GetIData, GetCData and
 * GetTData share one buffer that the next read overwrites.
 *
 * Shadow area (ZR_SetShadowOffset, ZR_SetShadowData): used by no caller of
 * the library; this implementation defines them as follows.
 *   ZR_SetShadowOffset(track, variable, size) inserts `size` (1..32) bits
 *   in front of the variable-bit area (which must exist, else -63): the
 *   variable-bit area moves `size` bits towards the end, the fixed part
 *   grows by `size`, the new bits are zero. `variable` names the type-1
 *   variable the shadow mirrors (-52, -53). The shadow position is the old
 *   start of the variable-bit area; the shadow variable bits are the
 *   smaller of `size` and the variable's dimension. Results: 0, -1, -51,
 *   -52, -53, -63, -2003 (size out of range or the image would overflow).
 *   ZR_SetShadowData(track, variable, offset, bits) copies the low `bits`
 *   (1..32) bits of type-1 `variable` to image bit 202 + offset on
 *   carriers of chip ID 14 (other chips: nothing is done, 0). Results: 0,
 *   -1, -51, -52, -53, -2003 (bits out of range or beyond the image).
 */
#ifndef ZORLINK32_MASKS_H
#define ZORLINK32_MASKS_H

/* Mask-table registry. */
ZR_API int32_t SetTDFPath(const char* path);
ZR_API int32_t ZR_SetTDFPath(const char* path);
ZR_API int32_t SetTDFilename(const char* name, int32_t apid, int32_t lowCoid, int32_t highCoid);
ZR_API int32_t ZR_SetTDFilename(const char* name, int32_t apid, int32_t lowCoid,
                                int32_t highCoid);
ZR_API int32_t SetTDFImage(const void* image, int32_t apid, int32_t lowCoid, int32_t highCoid);
ZR_API int32_t ZR_SetTDFImage(const void* image, int32_t apid, int32_t lowCoid,
                              int32_t highCoid);
ZR_API int32_t GetNumOfMasks(int32_t apid);
ZR_API int32_t ZR_GetNumOfMasks(int32_t apid);
ZR_API int32_t GetMaskNumber(int32_t apid, int32_t index);
ZR_API int32_t ZR_GetMaskNumber(int32_t apid, int32_t index);
/* The mask record; its name (16 bytes, zero-padded, not always
 * terminated) comes first. */
ZR_API const char* GetMaskName(int32_t apid, int32_t index);
ZR_API const char* ZR_GetMaskName(int32_t apid, int32_t index);

/* Track handles and their mask. An APID below 0 gives a track without a
 * mask. */
ZR_API int32_t GetTrackHandle(int32_t apid, int32_t maskNumber);
ZR_API int32_t SelectMask(int32_t track, int32_t apid, int32_t maskNumber);
ZR_API int32_t ZR_SelectMask(int32_t track, int32_t apid, int32_t maskNumber);
ZR_API int32_t GetCurMaskNumber(int32_t track);
ZR_API int32_t ZR_GetCurMaskNumber(int32_t track);
ZR_API int32_t GetNumOfVars(int32_t track);
ZR_API int32_t ZR_GetNumOfVars(int32_t track);
ZR_API int32_t GetVarNumber(int32_t track, int32_t index);
ZR_API int32_t ZR_GetVarNumber(int32_t track, int32_t index);
ZR_API int32_t GetVarDimension(int32_t track, int32_t index);
ZR_API int32_t ZR_GetVarDimension(int32_t track, int32_t index);
ZR_API int32_t GetVarType(int32_t track, int32_t index);
ZR_API int32_t ZR_GetVarType(int32_t track, int32_t index);
ZR_API int32_t FindVarDimension(int32_t track, int32_t variable);
ZR_API int32_t ZR_GetTrackMaskNumber(int32_t track);
ZR_API int32_t ZR_GetLayerMasknumber(int32_t track);

/* Variables. Variable number -1 is the mask-number field. */
ZR_API int32_t SetIData(int32_t track, int32_t variable, int32_t value);
ZR_API int32_t ZR_SetIData(int32_t track, int32_t variable, int32_t value);
ZR_API int32_t SetCData(int32_t track, int32_t variable, const char* text);
ZR_API int32_t ZR_SetCData(int32_t track, int32_t variable, const char* text);
ZR_API int32_t SetTData(int32_t track, int32_t variable, const ZRTime* time);
ZR_API int32_t ZR_SetTData(int32_t track, int32_t variable, const ZRTime* time);
ZR_API int32_t* GetIData(int32_t track, int32_t variable);
ZR_API int32_t* ZR_GetIData(int32_t track, int32_t variable);
ZR_API char* GetCData(int32_t track, int32_t variable);
ZR_API char* ZR_GetCData(int32_t track, int32_t variable);
ZR_API ZRTime* GetTData(int32_t track, int32_t variable);
ZR_API ZRTime* ZR_GetTData(int32_t track, int32_t variable);
/* Text forms: type 1 decimal, types 3..5 "DDMMYYYY HHMM", types 6 and 7
 * the text. ZR_GetVariable with variable -1 reads the expiry date of the
 * header. The buffer must hold 256 bytes. */
ZR_API int32_t ZR_SetVariable(int32_t track, int32_t variable, const char* text);
ZR_API int32_t ZR_GetVariable(int32_t track, int32_t variable, char* buffer);
ZR_API int32_t GetZRVariable(int32_t track, int32_t variable, char* buffer);
ZR_API int32_t ZR_DefineLCR(int32_t track, int32_t checkVariable);

/* The image. */
ZR_API uint8_t* ZR_GetImagePtr(int32_t track, int32_t headerWord, int32_t serialNumber,
                               int32_t checkVariable);
ZR_API int32_t ZR_GetDataImage(int32_t track, uint8_t* buffer, int32_t headerWord,
                               int32_t serialNumber, int32_t checkVariable);
ZR_API int32_t ZR_GetImageSize(int32_t track);
/* Header and image, one after the other (2 + image length bytes). */
ZR_API uint8_t* ZR_GetRawData(int32_t track);
/* Header and image run through the carrier cipher: in place without a
 * buffer (result: the raw length), else into at most `size` bytes of the
 * buffer (result: the bytes copied). */
ZR_API int32_t ZR_GetRawDataBytes(int32_t track, uint8_t* buffer, int32_t size);
ZR_API int32_t ZR_SetRawDataBytes(int32_t track, const uint8_t* bytes, int32_t length);

/* Variable-bit area: the part of the image sent separately to ISO chips. */
ZR_API int32_t ZR_SetImageLayout(int32_t track, int32_t fixedBits, int32_t variableBits);
ZR_API int32_t ZR_SetVarbitOffset(int32_t track, int32_t variableBits);
ZR_API int32_t ZR_SetVarbitBegin(int32_t track, int32_t variable);
ZR_API int32_t ZR_GetFixbits(int32_t track);
ZR_API int32_t ZR_GetVarbits(int32_t track);
ZR_API int32_t ZR_SetShadowOffset(int32_t track, int32_t variable, int32_t size);
ZR_API int32_t ZR_SetShadowData(int32_t track, int32_t variable, int32_t offset, int32_t bits);

#endif
