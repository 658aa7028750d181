/* Included by zorlink32.h only. */
#ifndef ZORLINK32_LINK_H
#define ZORLINK32_LINK_H

#endif
