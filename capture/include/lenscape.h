/*
 * Lenscape - the capture library.
 *
 * Version 1.0: the library frame. Its classes (video capture, capture
 * dialog, photo list dialog, imaging layer) are added here as they are built.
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

/* Version of the library as major * 100 + minor. */
LS_API int LS_GetVersionNumber(void);

#ifdef __cplusplus
}
#endif

#endif /* LENSCAPE_H */
