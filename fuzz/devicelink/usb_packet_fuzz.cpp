// USB packet receiver: the input is a series of packets (a length byte,
// then the packet) answering link commands carried over USB.
#include <algorithm>
#include <cstring>

#include "frame/handles.h"
#include "port/transport.h"
#include "zorlink32.h"

namespace {

class FuzzChannel final : public zr::UsbChannel {
  public:
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;

    int32_t writePacket(const uint8_t*, int32_t length) override { return length; }
    int32_t readPacket(uint8_t* buffer, int32_t capacity, int32_t) override {
        if (pos >= size) return ZR_E_READ;  // the device went away: ends the exchange
        size_t n = std::min<size_t>({data[pos++], size - pos, static_cast<size_t>(capacity)});
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return static_cast<int32_t>(n);
    }
    void setReadTimeout(int32_t) override {}
    int handleValue() const override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzChannel channel;
    static int32_t handle = [] {
        int32_t h = GetCommHandle();
        zr::ZRPort* port = zr::portFor(h);
        port->connection.kind = zr::PortKind::Usb;
        port->connection.usbAccess = &channel;
        return h;
    }();
    channel.data = data;
    channel.size = size;
    channel.pos = 0;
    unsigned char answer[300];
    while (channel.pos < size) {
        int32_t r = ZR_SendCommand(handle, 'S', "x", answer, 1, sizeof answer);
        if (r > 254) __builtin_trap();
    }
    return 0;
}
