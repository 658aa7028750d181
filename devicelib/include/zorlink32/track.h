/* Included by zorlink32.h only. */
#ifndef ZORLINK32_TRACK_H
#define ZORLINK32_TRACK_H

#endif
