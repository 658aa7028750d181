/* Included by zorlink32.h only. */
#ifndef ZORLINK32_PRINTER_H
#define ZORLINK32_PRINTER_H

#endif
