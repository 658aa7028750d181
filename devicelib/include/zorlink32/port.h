/* Included by zorlink32.h only.
 *
 * Port transport: one port number selects the connection behind a comm
 * handle.
 *   0..31, 33..300   serial port (COM1 is 0; path from the port map, else
 *                    /dev/ttyS<n>); 32 is refused
 *   301..400         parallel port (LPT1 is 301; /dev/parport<n-301>, a
 *                    plain file when it is not a parallel-port device)
 *   401..            USB device n-400 (libusb, or the simulator's packet
 *                    socket named in the port map)
 *   500              no port: the number is stored, nothing is opened
 *   top byte != 0    TCP: the number is the peer's IPv4 address (host
 *                    order, 127.0.0.1 is 2130706433), the baud-rate
 *                    argument is the TCP port
 * The port map is the file named by ZORLINK32_PORTS (else
 * /etc/zorlink32/ports.conf) with lines "COM1 = /dev/pts/3",
 * "LPT1 = /dev/parport0", "USB1 = /run/sim.usb" or "USB1 = 1234:5678". */
#ifndef ZORLINK32_PORT_H
#define ZORLINK32_PORT_H

/* Replaceable byte transport. A read function returns the count read (0 when
 * nothing has arrived) or a negative code; a write function returns 0 when
 * every byte was written. */
typedef int32_t (*ZRReadFunc)(int32_t handle, unsigned char* buffer, int32_t length);
typedef int32_t (*ZRWriteFunc)(int32_t handle, const unsigned char* bytes, int32_t length);

ZR_API int32_t ZR_OpenPortEx(int32_t handle, int32_t port, int32_t baudrate, int32_t dataBits,
                             int32_t stopBits, char parity);
ZR_API int32_t ZR_OpenPort(int32_t handle, int32_t port, int32_t baudrate);
ZR_API int32_t ZR_ClosePort(int32_t handle);

ZR_API int32_t ZR_WritePort(int32_t handle, const void* bytes, int32_t length);
ZR_API int32_t ZR_ReadPort(int32_t handle, void* buffer, int32_t length);
ZR_API int32_t ZR_SetReadFunc(int32_t handle, ZRReadFunc func);
ZR_API int32_t ZR_SetWriteFunc(int32_t handle, ZRWriteFunc func);
/* While fd is not 0, writes go to that open file and reads return 0. */
ZR_API int32_t ZR_SetFileHandle(int32_t handle, int32_t fd);
ZR_API int32_t ZR_SetPortTimeout(int32_t handle, int32_t milliseconds);

/* Handshake lines: set 1 = DTR, 2 = RTS; read 3 = CTS, 4 = DSR, 5 = RING,
 * 6 = RLSD (carrier detect). */
ZR_API int32_t ZR_SetHandshake(int32_t handle, int32_t line, int32_t on);
ZR_API int32_t SetHandshake(int32_t handle, int32_t line, int32_t on);
ZR_API int32_t ZR_GetHandshake(int32_t handle, int32_t line);
ZR_API int32_t GetHandshake(int32_t handle, int32_t line);

/* Whole USB packets through the USB access handle. */
ZR_API int32_t ZR_WriteFile(int32_t handle, const void* bytes, int32_t length);
ZR_API int32_t ZR_ReadFile(int32_t handle, void* buffer, int32_t length);

#endif
