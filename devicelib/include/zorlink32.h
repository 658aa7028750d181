/*
 * Zorlink32 - the device library.
 *
 * Plain C interface for card devices: reader/encoders, coders and ticket
 * printers on serial, parallel, USB and TCP ports. Integers are 32 bit,
 * texts are zero-terminated Latin-1 (windows-1252). Negative results are
 * error codes (zorlink32/errors.h, ZR_GetErrorMessage), 0 or positive
 * results are success or data. Each function serves one caller thread at a
 * time.
 *
 * This header compiles as C and C++. The declarations are grouped by
 * concern in the zorlink32 folder; include this file only.
 */
#ifndef ZORLINK32_H
#define ZORLINK32_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZR_API __attribute__((visibility("default")))
#else
#define ZR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#include "zorlink32/errors.h"  /* result codes and their meanings */
#include "zorlink32/frame.h"   /* handles, settings, ZRTime */
#include "zorlink32/port.h"    /* opening and closing ports */
#include "zorlink32/link.h"    /* framed commands, link counters */
#include "zorlink32/carrier.h" /* carrier directory and identity */
#include "zorlink32/masks.h"   /* data masks, track images and variables */
#include "zorlink32/track.h"   /* reading and writing tracks on a carrier */
#include "zorlink32/reader.h"  /* reader device commands */
#include "zorlink32/printer.h" /* ticket printer command set */

#ifdef __cplusplus
}
#endif

#endif /* ZORLINK32_H */
