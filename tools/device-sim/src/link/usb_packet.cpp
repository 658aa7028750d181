/*
 * Parses host USB packets into open, close or command requests. It also builds reply and error
 * packets that start with the same two lead bytes.
 */
#include "link/usb_packet.h"

#include <algorithm>

namespace devsim {

UsbRequest parseUsbRequest(ByteView packet) {
    UsbRequest r;
    // A packet that matches no form returns r unchanged from its default construction.
    if (packet.size() < 2 || packet[0] != kUsbLead0) return r;
    if (packet.size() == 2 && packet[1] == kUsbLead1) {
        r.kind = UsbRequest::Kind::Open;
    } else if (packet.size() == 2 && packet[1] == kUsbCloseLead1) {
        r.kind = UsbRequest::Kind::Close;
    } else if (packet.size() >= 4 && packet[1] == kUsbLead1 && packet[2] == kUsbHostMark &&
               packet.size() - 4 <= kUsbMaxCommandData) {
        r.kind = UsbRequest::Kind::Command;
        r.code = packet[3];
        r.data.assign(packet.begin() + 4, packet.end());
    }
    return r;
}

Bytes encodeUsbReply(std::uint8_t status, ByteView data) {
    // The reply layout is lead bytes, 0x00, status, then data.
    Bytes out(4 + data.size());
    out[0] = kUsbLead0;
    out[1] = kUsbLead1;
    out[2] = 0x00;
    out[3] = status;
    std::copy(data.begin(), data.end(), out.begin() + 4);
    return out;
}

// An error reply has the error status, two zero bytes and then the error number.
Bytes encodeUsbError(std::uint8_t errorNumber) {
    return Bytes{kUsbLead0, kUsbLead1, 0x00, kUsbError, 0x00, 0x00, errorNumber};
}

}  // namespace devsim
