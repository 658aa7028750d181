/* The public header compiles as plain C, and the basic calls link. */
#include "zorlink32.h"

#include <stdio.h>

/* Returns nonzero, meaning go on waiting, during the first second. */
static int32_t idle(int32_t elapsedMs) { return elapsedMs < 1000; }

int main(void) {
    ZRTime t = {0, 5, 14, 24, 0, 118};
    int32_t h = GetCommHandle();
    int failures = 0;
    if (h != 0) failures++;
    if (GetVersionNumber() != 580 || ZR_GetZORLINKVersion() != 580) failures++;
    if (ZR_SetIdleFunc(idle) != idle) failures++;
    ZR_SetIdleFunc(NULL);
    /* Port 500 opens without a real device, so the read below finds it not open. */
    if (ZR_OpenPort(h, 500, 9600) != 0) failures++;
    if (ZR_ReadPort(h, &t, 1) != ZR_E_NOT_OPEN) failures++;
    if (ZR_CloseHandle(h) != 0 || CloseZRHandle(h) != ZR_E_HANDLE) failures++;
    /* The failed read has left t unchanged. */
    if (t.year != 118) failures++;
    if (ZR_E_NO_CARD != -13 || ZR_E_DEVICE(4) != -1004 || ZR_E_STATUS(0x97) != -105) failures++;
    if (ZR_GetErrorMessage(ZR_E_NO_CARD)[0] == 0) failures++;
    if (failures) printf("%d failures\n", failures);
    /* Any failure gives exit status 1. */
    return failures != 0;
}
