/* Included by zorlink32.h only. */
#ifndef ZORLINK32_PORT_H
#define ZORLINK32_PORT_H

#endif
