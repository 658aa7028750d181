/*
 * Lenscape - the capture library.
 *
 * Takes photos for ticket faces: from a live camera (CVideoDialog over
 * CVideoCapture) or from the shares of networked photo booths (CFotoMat with
 * its picture control CFotoMatBMP), and hands them over as image files held
 * in memory. The imaging layer beneath (namespace imaging) decodes, turns,
 * scales, cuts, reduces and encodes pictures for the library and for the
 * ticket library.
 *
 * This header compiles as C and C++; the classes are declared in
 * the lenscape/ headers (C++ only).
 *
 * Live video comes from a GStreamer source: LENSCAPE_SOURCE names it (a
 * pipeline fragment such as "videotestsrc"; several sources separated by
 * ';' are capture drivers 0, 1, ...), else every /dev/video0 .. 9 present is
 * a driver through v4l2src.
 */
#ifndef LENSCAPE_H
#define LENSCAPE_H

#if defined(__GNUC__)
#define LS_API __attribute__((visibility("default")))
#else
#define LS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define LS_VERSION_NUMBER 200

/* Version of the library as major * 100 + minor. */
LS_API int LS_GetVersionNumber(void);

#ifdef __cplusplus
}
#endif

#endif /* LENSCAPE_H */
