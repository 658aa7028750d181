/*
 * The ticket library's own error codes: one line per code,
 *
 *   X(name, code, text)
 *
 * gives the constant VX_E_<name> of vendrix.h, its number and the text that
 * VX_GetErrorCodeText answers. A code's number and text never change; a new
 * code gets a line of its own. Zorlink32's codes (ZR_E_*) pass through the
 * library unchanged and are not repeated here; some numbers are used by both
 * libraries with different meanings. One result is positive: a layer
 * transfer that the progress callback cancelled before anything was sent.
 */
#ifndef VENDRIX_ERRORS_H
#define VENDRIX_ERRORS_H

#define VX_ERRORS(X)                                                                            \
    X(LAYER_CANCELLED, 5, "layer transfer cancelled by the progress callback before the first " \
                          "byte")                                                               \
    X(HANDLE, -1, "bad handle, no free slot, a text line or font that failed, a barcode "       \
                  "that does not fit, or no picture or path for the photo dialog")              \
    X(SEND, -2, "printer command or data block not sent")                                       \
    X(OPEN, -5, "port, raw output port or printer not opened")                                  \
    X(PICTURE, -6, "picture not loaded, rendered or drawn, or a ticket face not rendered")      \
    X(OUTPUT_WRITE, -7, "card-printer output not written, or a photo not decoded")              \
    X(NO_OUTPUT, -8, "no card printer, office printer or device for the carrier data, or a "    \
                     "photo file not written")                                                  \
    X(MONOCHROME, -9, "picture cannot be turned monochrome")                                    \
    X(DIALOG_CLOSED, -11, "photo dialog closed without a photo")                                \
    X(NO_ANSWER, -12, "no answer from the printer within the read time, or the printer not "    \
                      "readied for a ticket")                                                   \
    X(NO_TEXT, -20, "nothing to return")                                                        \
    X(RANGE, -53, "argument out of range")                                                      \
    X(NO_DATA_MASK, -57, "no such data mask")                                                   \
    X(WINDOWS_PRINTER, -100, "office printer not opened")                                       \
    X(LAYER_SEND, -200, "layer not sent")                                                       \
    X(LAYER, -201, "layer out of range or not sent")                                            \
    X(ABORTED, -202, "aborted by the progress callback, a photo capture cancelled, or the "     \
                     "ticket not started")                                                      \
    X(NOT_READY, -203, "printer not ready in time")                                             \
    X(SETTING_READ, -205, "printer setting not read back")                                      \
    X(BARCODE_ODD, -206, "barcode text has an odd number of digits")                            \
    X(BARCODE_CHAR, -207, "barcode text holds a character other than 0 to 9")                   \
    X(FILE_OPEN, -300, "file not opened")                                                       \
    X(FILE_READ, -301, "file not read")                                                         \
    X(FILE_WRITE, -302, "file not written")                                                     \
    X(MASK_FILE, -303, "not a valid mask file, or no mask file loaded")                         \
    X(MASK_INDEX, -304, "mask index out of range, or no mask selected")                         \
    X(PRINT_POSITION, -1101, "ticket not in the print position, or a card-printer command failed") \
    X(TEXT, -2003, "text too long, index or value out of range")                                \
    X(NO_DIALOG, -2004, "no window system to show a dialog on")

#endif /* VENDRIX_ERRORS_H */
