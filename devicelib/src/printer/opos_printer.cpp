/*
 * Answers the common printer functions for OPOS coders: the ticket status comes from a 'T' link
 * transaction when the reader uses the eject reading device, or else from enabling carrier
 * reading. Strobe times go out as a '+' link frame, and strobe reads come from the port's stored
 * settings.
 */
#include "printer/opos_printer.h"

#include "carrier/directory_commands.h"
#include "reader/device_command.h"

namespace zr {

namespace {
constexpr int32_t kNoTicket = ZR_E_STATUS(0x8D);  // the reader's "no carrier" status
}  // namespace

int32_t OposPrinter::ticketStatus() {
    if (port_.reader.readingDevice == kOposEjectReadingDevice) {
        const int32_t r = device::transaction(handle(), port_, 'T', {}, port_.link.answerMs);
        return r < 0 ? r : port_.answer.data[0];
    }
    const int32_t r = zorlink32::carrier::enableRead(handle(), port_, 1);
    // No carrier reads as 0 (no ticket). Other negative results pass through, and any other result
    // reads as 1.
    if (r == kNoTicket) return 0;
    return r < 0 ? r : 1;
}

int32_t OposPrinter::setStrobe(Strobe which, int32_t value) {
    if (which != Strobe::Print && value > kEraseStrobeMax) return ZR_E_PRINTER_VALUE;
    // MM times are range-checked first, then accepted without sending anything.
    if (which == Strobe::MMPrint || which == Strobe::MMErase) return ZR_OK;
    const uint8_t data[3] = {static_cast<uint8_t>(which == Strobe::Print ? 'L' : 'D'),
                             static_cast<uint8_t>(value), 0};
    return device::negativeOrZero(
        device::transaction(handle(), port_, '+', data, port_.link.answerMs));
}

// The coder has no query: the values last set stand.
int32_t OposPrinter::strobe(Strobe which) {
    return port_.printerSettings.strobes.of(which);
}

}  // namespace zr
