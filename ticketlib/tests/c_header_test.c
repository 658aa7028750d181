/* The public header compiles as C and its functions link from C. */
#include <string.h>

#include "vendrix.h"

/* Returning 1 tells the library to go on; the layer tests use 0 to cancel. */
static int32_t progress(int32_t action, int32_t value, int32_t percent)
{
    (void)action;
    (void)value;
    (void)percent;
    return 1;
}

int main(void)
{
    char text[64];
    int32_t image;
    /* The assignment checks at compile time that a plain C function matches VXProgressFunc. */
    VXProgressFunc func = progress;
    if (VX_GetVersionNumber() != 583 || VX_GetVENDRIXVersion() != 583) return 1;
    image = VX_GetImageHandle(NULL);
    /* The first image handle is 16, which comes after the 16 device slots, 0 to 15. */
    if (image != 16) return 2;
    if (VX_SetTicketCData(image, 10010, "Anna") != 0) return 3;
    if (VX_GetTicketVariable(image, 10010, text) != 0 || strcmp(text, "Anna") != 0) return 4;
    /* An image handle is rejected where a device handle is required. */
    if (VX_SetProgressFunc(image, func) != -1) return 5; /* an image handle is no device */
    if (VX_SetText(10, "x") != VX_E_TEXT) return 6;
    {
        const VXErrorCode code = VX_E_MASK_FILE;
        if (code != -303 || strcmp(VX_GetErrorCodeText(code), "") == 0) return 8;
    }
    if (VX_CloseHandle(image) != 0) return 7;
    {
        PRINTER_SETUP setup;
        int32_t values[5] = {1, 0, 0, 0, 0};
        /* Checks that PRINTER_SETUP, as laid out by a C compiler, is 212 bytes. */
        if (sizeof setup != 212) return 8;
        /* Handle 3 is not an open device, so both calls refuse with -1. */
        if (VX_SetupPrinter(3, &setup) != -1 || VX_ReadContrast(3, values) != -1) return 9;
    }
    return 0;
}
