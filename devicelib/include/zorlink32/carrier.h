/* Included by zorlink32.h only. */
#ifndef ZORLINK32_CARRIER_H
#define ZORLINK32_CARRIER_H

#endif
