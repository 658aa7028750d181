// termios2 lives in the kernel's headers, which clash with <termios.h>;
// this file includes only those.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace zr {

void setCustomBaudrate(int fd, int32_t baudrate) {
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) return;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = static_cast<speed_t>(baudrate);
    tio.c_ospeed = static_cast<speed_t>(baudrate);
    (void)ioctl(fd, TCSETS2, &tio);
}

}  // namespace zr
