/* Included by zorlink32.h only. */
#ifndef ZORLINK32_MASKS_H
#define ZORLINK32_MASKS_H

#endif
