// The commands every reader answers about itself and its link:
//   "I" initialisation (2 parameter bytes)   -> "I" 0x80
//   "N" address query                        -> "N" with the device address
//   "S" version (selector byte)              -> "S" with the version text
//   "D" device number                        -> "D" with 4 bytes, high byte first
//   "T" tone (up to 4 bytes)                     -> "T" 0x80
// and, over USB, the version query with code 0x2C (answer packet, then done).
#include <cstdio>

#include "device.h"
#include "link/usb_packet.h"

namespace devsim {

namespace {

constexpr std::uint8_t kSuccess = 0x80;
constexpr std::uint8_t kUsbVersionQuery = 0x2C;

class IdentityModule : public Module {
  public:
    std::string_view name() const override { return "identity"; }
    std::string_view letters() const override { return "INSDT"; }
    std::vector<std::uint8_t> usbCodes() const override { return {kUsbVersionQuery}; }

    Reply handle(Device& device, const Request& request) override {
        const DeviceSettings& s = device.settings();
        switch (request.letter) {
            case 'I':
                ++inits_;
                for (const auto& m : device.modules()) m->onInit(device);
                lastInitParameter_ =
                    request.data.size() >= 2 ? request.data[0] << 8 | request.data[1] : -1;
                return Reply::status('I', kSuccess);
            case 'N':
                return Reply::answer('N', Bytes{s.address});
            case 'S':
                return Reply::answer('S', bytesOf(s.versionText));
            case 'D': {
                std::uint32_t n = s.deviceNumber;
                return Reply::answer(
                    'D',
                    Bytes{static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                          static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
            }
            case 'T':
                // The library sends four bytes; older hosts send fewer. The
                // reader plays what it gets.
                ++tones_;
                lastTone_ = request.data;
                return Reply::status('T', kSuccess);
        }
        return Reply::answer('R');
    }

    UsbReply handleUsb(Device& device, std::uint8_t, ByteView) override {
        return UsbReply{UsbPacketOut{'S', bytesOf(device.settings().versionText)},
                        UsbPacketOut{kUsbDone, {}}};
    }

    void show(std::vector<std::string>& lines) const override {
        lines.push_back("inits " + std::to_string(inits_));
        lines.push_back("init-parameter " + std::to_string(lastInitParameter_));
        lines.push_back("tones " + std::to_string(tones_));
        if (tones_ > 0) lines.push_back("tone " + toHex(lastTone_));
    }

    void reset() override {
        inits_ = 0;
        tones_ = 0;
        lastInitParameter_ = -1;
        lastTone_.clear();
    }

  private:
    int inits_ = 0;
    int lastInitParameter_ = -1;
    int tones_ = 0;
    Bytes lastTone_;
};

}  // namespace

std::unique_ptr<Module> makeIdentityModule() {
    return std::make_unique<IdentityModule>();
}

}  // namespace devsim
