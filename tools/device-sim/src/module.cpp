#include "module.h"

namespace devsim {

std::string_view wireFormName(WireForm form) {
    switch (form) {
        case WireForm::Ascii:
            return "ascii";
        case WireForm::Binary:
            return "binary";
        case WireForm::Sio:
            return "sio";
        case WireForm::Usb:
            return "usb";
    }
    return "?";
}

// A module that claims a letter without handling it rejects the command,
// as the device does for commands it does not know.
Reply Module::handle(Device&, const Request&) {
    return Reply::answer('R');
}

UsbReply Module::handleUsb(Device&, std::uint8_t, ByteView) {
    return UsbReply{UsbPacketOut{0x03, Bytes{0x00, 0x00, 0x01}}};
}

}  // namespace devsim
