/*
 * Opens the USB channel for a port number from the port map. A value that does not parse as hex
 * vendor:product is taken as the path of a Unix packet socket (SocketChannel). Otherwise the
 * device is found and claimed through libusb (LibusbChannel). Both channels move whole packets and
 * use a stored read timeout when a negative one is passed. Without its own USB entry, USB<n> is
 * the n-th present device matching any vendor:product listed under a USB name.
 */
#include "port/usb_channel.h"

#include <errno.h>
#include <libusb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/port_map.h"
#include "zorlink32.h"

namespace zr {
namespace {

// Serves as the starting read timeout and as the fixed timeout of every libusb write.
constexpr int32_t kDefaultUsbTimeoutMs = 1000;

// Packet socket of the device simulator.
class SocketChannel final : public UsbChannel {
  public:
    explicit SocketChannel(int fd) : fd_(fd) {}
    ~SocketChannel() override { ::close(fd_); }

    int32_t writePacket(const uint8_t* bytes, int32_t length) override {
        // With MSG_NOSIGNAL, a send to a closed peer returns an error instead of raising SIGPIPE.
        ssize_t n = ::send(fd_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
        return n < 0 ? ZR_E_WRITE : static_cast<int32_t>(n);
    }

    int32_t readPacket(uint8_t* buffer, int32_t capacity, int32_t timeoutMs) override {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs < 0 ? readTimeoutMs_ : timeoutMs);
        // A poll timeout and an interrupted poll both count as nothing received.
        if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
        if (ready < 0) return ZR_E_READ;
        // A packet longer than the buffer is cut, as a USB read would do.
        ssize_t n = ::recv(fd_, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT);
        if (n < 0) return errno == EAGAIN ? 0 : ZR_E_READ;
        // recv returns 0 when the peer has shut the connection down.
        if (n == 0) return ZR_E_READ;  // the simulator went away
        return static_cast<int32_t>(n);
    }

    void setReadTimeout(int32_t ms) override { readTimeoutMs_ = ms; }
    int handleValue() const override { return fd_; }

  private:
    int fd_;
    int32_t readTimeoutMs_ = kDefaultUsbTimeoutMs;
};

// A device through libusb: the first interface's bulk IN and OUT endpoints.
class LibusbChannel final : public UsbChannel {
  public:
    LibusbChannel(libusb_context* ctx, libusb_device_handle* dev, uint8_t in, uint8_t out)
        : ctx_(ctx), dev_(dev), in_(in), out_(out) {}
    ~LibusbChannel() override {
        libusb_release_interface(dev_, 0);
        libusb_close(dev_);
        libusb_exit(ctx_);
    }

    int32_t writePacket(const uint8_t* bytes, int32_t length) override {
        int done = 0;
        int r = libusb_bulk_transfer(dev_, out_, const_cast<uint8_t*>(bytes), length, &done,
                                     static_cast<unsigned>(kDefaultUsbTimeoutMs));
        // Only a successful transfer returns its count. Any error, including a timeout after a
        // partial send, gives ZR_E_WRITE.
        return r == 0 ? done : ZR_E_WRITE;
    }

    int32_t readPacket(uint8_t* buffer, int32_t capacity, int32_t timeoutMs) override {
        int done = 0;
        int ms = timeoutMs < 0 ? readTimeoutMs_ : timeoutMs;
        int r = libusb_bulk_transfer(dev_, in_, buffer, capacity, &done,
                                     static_cast<unsigned>(ms > 0 ? ms : 1));
        // An overflow (the device sent more than capacity) returns what arrived, as a successful
        // transfer does.
        if (r == 0 || r == LIBUSB_ERROR_OVERFLOW) return done;
        // A timeout gives whatever arrived before it, often 0.
        if (r == LIBUSB_ERROR_TIMEOUT) return done;
        return ZR_E_READ;
    }

    void setReadTimeout(int32_t ms) override { readTimeoutMs_ = ms; }
    // libusb has no descriptor per device; show the bus address instead.
    int handleValue() const override {
        libusb_device* d = libusb_get_device(dev_);
        // Bus number in the high byte, device address in the low byte. For example, bus 1 and
        // address 5 give 0x105.
        return (libusb_get_bus_number(d) << 8) | libusb_get_device_address(d);
    }

  private:
    libusb_context* ctx_;
    libusb_device_handle* dev_;
    uint8_t in_, out_;
    int32_t readTimeoutMs_ = kDefaultUsbTimeoutMs;
};

std::unique_ptr<UsbChannel> openSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path as long as the field is refused.
    if (path.size() >= sizeof sa.sun_path) {
        ::close(fd);
        return nullptr;
    }
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketChannel>(fd);
}

struct UsbId {
    uint16_t vendor, product;
};

bool parseId(const std::string& text, UsbId* id) {
    unsigned v = 0, p = 0;
    char tail = 0;
    // Exactly two hex fields are accepted. A trailing character makes sscanf return 3, so
    // "1234:5678x" is treated as a socket path instead.
    if (std::sscanf(text.c_str(), "%x:%x%c", &v, &p, &tail) != 2 || v > 0xFFFF || p > 0xFFFF)
        return false;
    *id = UsbId{static_cast<uint16_t>(v), static_cast<uint16_t>(p)};
    return true;
}

// Bulk endpoints of interface 0, claimed; false when the device has none.
bool claimBulk(libusb_device* d, libusb_device_handle* h, uint8_t* in, uint8_t* out) {
    libusb_config_descriptor* cfg = nullptr;
    if (libusb_get_active_config_descriptor(d, &cfg) != 0) return false;
    *in = *out = 0;
    // Only the first alternate setting of interface 0 is searched. The first bulk IN and first
    // bulk OUT endpoints found are kept.
    if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
        for (int i = 0; i < alt.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[i];
            // The low two bits of bmAttributes hold the transfer type.
            if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
            if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                if (!*in) *in = ep.bEndpointAddress;
            } else if (!*out) {
                *out = ep.bEndpointAddress;
            }
        }
    }
    libusb_free_config_descriptor(cfg);
    if (!*in || !*out) return false;
    // Lets libusb detach a kernel driver bound to interface 0 while it is claimed.
    libusb_set_auto_detach_kernel_driver(h, 1);
    return libusb_claim_interface(h, 0) == 0;
}

// The index-th present device (0-based) whose IDs are in `ids`.
std::unique_ptr<UsbChannel> openLibusb(const std::vector<UsbId>& ids, int index, int32_t* error) {
    libusb_context* ctx = nullptr;
    if (libusb_init(&ctx) != 0) {
        *error = ZR_E_SETUP;
        return nullptr;
    }
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0) {
        libusb_exit(ctx);
        *error = ZR_E_SETUP;
        return nullptr;
    }
    std::unique_ptr<UsbChannel> channel;
    int seen = 0;
    // The loop stops at the first opened channel, which then owns ctx and exits it in its
    // destructor.
    for (ssize_t i = 0; i < n && !channel; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
        bool match = false;
        for (const UsbId& id : ids)
            match = match || (id.vendor == desc.idVendor && id.product == desc.idProduct);
        // seen++ runs only for matching devices, so it counts matches in list order. Index 1 skips
        // the first match and takes the second.
        if (!match || seen++ != index) continue;
        libusb_device_handle* h = nullptr;
        // A failed open or claim of the chosen device ends the search; later matches are not
        // tried.
        if (libusb_open(list[i], &h) != 0) break;
        uint8_t in = 0, out = 0;
        if (!claimBulk(list[i], h, &in, &out)) {
            libusb_close(h);
            break;
        }
        channel = std::make_unique<LibusbChannel>(ctx, h, in, out);
    }
    // Drops the list's device references. The opened handle keeps its own reference to its device.
    libusb_free_device_list(list, 1);
    if (!channel) {
        libusb_exit(ctx);
        *error = ZR_E_OPEN;
    }
    return channel;
}

}  // namespace

std::unique_ptr<UsbChannel> openUsbChannel(int32_t usbNumber, int32_t* error) {
    std::vector<PortMapEntry> map = readPortMap();
    std::vector<UsbId> ids;
    UsbId id{};
    // A port's own entry decides alone: either a socket path, or a single vendor:product opened as
    // its first present device.
    if (auto own = lookupPort(map, "USB" + std::to_string(usbNumber))) {
        if (!parseId(*own, &id)) {
            auto channel = openSocket(*own);
            *error = channel ? 0 : ZR_E_OPEN;
            return channel;
        }
        ids.push_back(id);
        return openLibusb(ids, 0, error);
    }
    for (const PortMapEntry& e : map)
        if (e.name.rfind("USB", 0) == 0 && parseId(e.value, &id)) ids.push_back(id);
    if (ids.empty()) {
        *error = ZR_E_OPEN;
        return nullptr;
    }
    // usbNumber 1 gives index 0, the first match. A number below 1 gives a negative index that
    // seen never equals, so the result is ZR_E_OPEN.
    return openLibusb(ids, usbNumber - 1, error);
}

}  // namespace zr
