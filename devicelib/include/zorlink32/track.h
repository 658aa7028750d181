/* Included by zorlink32.h only.
 *
 * Building, copying and comparing track records.
 *
 * ZR_InitTrackData builds a record from raw track data (header first, as a
 * produce reply carries it): APID and COID become the process-wide values,
 * the data are deciphered with the carrier cipher (applications 1, 2, 19,
 * 21; chip ID and serial number of the record), the data mask is taken
 * from the mask-number field (with the subtype rule of ISO chips) and the
 * deciphered data are stored. Results: 0, -54 (length outside 2..258),
 * -56, -57 (no mask table), -50/-51 (mask not found).
 *
 * The carrier cipher uses this library's own constant tables and IV; track
 * data written by a system with other constants cannot be read here, and
 * the other way round.
 */
#ifndef ZORLINK32_TRACK_H
#define ZORLINK32_TRACK_H

/* Reading a layer: the entry of the current APID and the COID (0: the
 * current COID, then the companies of SetCompanyID and the applications of
 * SetApplicationID; the pair found becomes the process-wide one). The data
 * are deciphered and their mask selected. 0 or a code (-57 no entry or no
 * mask table, -13 carrier gone, -60 short answer). ZR_ReadTrack switches
 * the reader off; ZR_ReadForUpdate leaves it on for ZR_UpdateTrack, which
 * writes the layer just read without reading the directory again. */
ZR_API int32_t ZR_ReadTrack(int32_t handle, int32_t track, int32_t coid, int32_t limitMs);
ZR_API int32_t ZR_ReadForUpdate(int32_t handle, int32_t track, int32_t coid, int32_t limitMs);
/* Header and image of directory entry `index` (0..7) as stored, without
 * cipher or mask; result: image length + 2, or a code (-59). */
ZR_API int32_t ZR_ReadTrackImage(int32_t handle, int32_t track, int32_t index, uint8_t* buffer);

/* Writing: a new layer (after a directory read), the layer of the last
 * read (ZR_UpdateTrack*), or a given layer (ZR_WriteTrackNative, without
 * cipher or mask). The expiry date, when given, goes into the header. The
 * record's data stay enciphered afterwards. 0, a device status as a signed
 * byte, or a code. */
ZR_API int32_t ZR_WriteTrack(int32_t handle, int32_t track, const ZRTime* expiry,
                             int32_t limitMs);
ZR_API int32_t ZR_WriteTrackCS(int32_t handle, int32_t track, const ZRTime* expiry,
                               int32_t checkVariable, int32_t limitMs);
ZR_API int32_t ZR_WriteTrackNative(int32_t handle, int32_t track, int32_t layer,
                                   int32_t limitMs);
ZR_API int32_t ZR_UpdateTrack(int32_t handle, int32_t track, const ZRTime* expiry);
ZR_API int32_t ZR_UpdateTrackCS(int32_t handle, int32_t track, const ZRTime* expiry,
                                int32_t checkVariable);
ZR_API int32_t ZR_WriteTrackImage(int32_t handle, int32_t track, int32_t index,
                                  const uint8_t* bytes, int32_t ignored);

ZR_API int32_t ZR_InitTrackData(int32_t track, int32_t chipId, int32_t apid, int32_t coid,
                                const uint8_t* bytes, int32_t length);
ZR_API int32_t ZR_CopyTrack(int32_t source, int32_t target);
ZR_API int32_t ZR_VerifyTrack(int32_t a, int32_t b);

#endif
