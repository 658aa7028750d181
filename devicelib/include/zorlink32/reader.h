/* Included by zorlink32.h only. */
#ifndef ZORLINK32_READER_H
#define ZORLINK32_READER_H

#endif
