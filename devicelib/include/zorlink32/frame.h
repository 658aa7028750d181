/* Included by zorlink32.h only. */
#ifndef ZORLINK32_FRAME_H
#define ZORLINK32_FRAME_H

#endif
