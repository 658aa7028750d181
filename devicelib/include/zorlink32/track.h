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

ZR_API int32_t ZR_InitTrackData(int32_t track, int32_t chipId, int32_t apid, int32_t coid,
                                const uint8_t* bytes, int32_t length);
ZR_API int32_t ZR_CopyTrack(int32_t source, int32_t target);
ZR_API int32_t ZR_VerifyTrack(int32_t a, int32_t b);

#endif
