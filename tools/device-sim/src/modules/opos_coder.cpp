// An OPOS card coder behind a serial port (binary frames):
//
//   "@" 'I'                                 print the layer    -> "@" 0x80
//   "@" 'G' first end dots lines            a black bitmap     -> "@" 0x80
//        (16-bit values, high byte first, 0xA0 before 02 03 04 1F A0),
//        then lines x dots / 8 raw bytes (bit 7 the first dot, a set bit
//        prints) and one checksum byte, the complement of their sum; the
//        first line lands on line end - 1, the others count down
//   "@" 'F' / "@" 'f'                       clear / erase       -> "@" 0x80
//   "@" 'O'                                 eject the ticket    -> "@" 0x80
//   "@" 'T' xH xL yH yL a b 0 c 1 text CR LF 0                  text
//   "@" 'B' xH xL yH yL a 0 0 0 hH hL 0 0 digits CR 0            barcode
//   "c"                                     -> "c" 0x80 temperature reached
//   "+" 'L'|'D' value 0                     print / erase strobe time
//
// The head warms up by 7 degrees per "c" while preheating is on ("a" 1,
// kept by the reader module) until it reaches its working temperature.
// Each print is saved as "opos-NNNN.png" in the device's face folder
// (see printed_face.h); texts and barcodes are listed, not drawn.
// Controls: "head-temperature N", "ticket in|out".
#include <string>
#include <vector>

#include "device.h"
#include "layer_decoders.h"
#include "modules/printed_face.h"

namespace devsim {

namespace {

constexpr std::uint8_t kOk = 0x80;
constexpr std::uint8_t kBadArgument = 0x97;
constexpr int kOperatingTemperature = 57;

int be16(const Bytes& d, size_t at) {
    return d.size() > at + 1 ? d[at] << 8 | d[at + 1] : 0;
}

std::string textUntil(const Bytes& d, size_t from, std::uint8_t stop) {
    std::string out;
    for (size_t i = from; i < d.size() && d[i] != stop && d[i] != 0; ++i)
        out += static_cast<char>(d[i]);
    return out;
}

class OposCoderModule : public Module {
  public:
    std::string_view name() const override { return "opos"; }
    std::string_view letters() const override { return "@c+"; }

    Reply handle(Device& device, const Request& r) override {
        const Bytes& d = r.data;
        if (r.letter == 'c') {
            if (temperature_ < kOperatingTemperature) temperature_ += 7;
            return Reply::answer(
                'c', Bytes{kOk, static_cast<std::uint8_t>(temperature_),
                           static_cast<std::uint8_t>(temperature_ >= kOperatingTemperature)});
        }
        if (r.letter == '+') {
            if (d.size() < 2 || (d[0] != 'L' && d[0] != 'D'))
                return Reply::status('+', kBadArgument);
            (d[0] == 'L' ? printStrobe_ : eraseStrobe_) = d[1];
            return Reply::status('+', kOk);
        }
        if (d.empty()) return Reply::status('@', kBadArgument);
        switch (d[0]) {
            case 'I':
                print(device);
                return Reply::status('@', kOk);
            case 'F':
                layer_.clear();
                bitmap_ = Bitmap{};
                return Reply::status('@', kOk);
            case 'G':
                return bitmapHeader(d);
            case 'f':
                ++erased_;
                return Reply::status('@', kOk);
            case 'O':
                ticketIn_ = false;
                ++ejected_;
                return Reply::status('@', kOk);
            case 'T':
                if (d.size() < 13) return Reply::status('@', kBadArgument);
                layer_.push_back("text " + std::to_string(be16(d, 1)) + " " +
                                 std::to_string(be16(d, 3)) + " " + textUntil(d, 10, '\r'));
                return Reply::status('@', kOk);
            case 'B':
                if (d.size() < 15) return Reply::status('@', kBadArgument);
                layer_.push_back("barcode " + std::to_string(be16(d, 1)) + " " +
                                 std::to_string(be16(d, 3)) + " " + textUntil(d, 13, '\r'));
                return Reply::status('@', kOk);
        }
        return Reply::status('@', kBadArgument);
    }

    void handleRaw(Device&, std::uint8_t, ByteView bytes) override {
        // The layer's bytes and the checksum byte after them.
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
        checksumOk_ = !bytes.empty() && static_cast<std::uint8_t>(~sum) == bytes.back();
        bitmap_.data.assign(bytes.begin(), bytes.end() - (bytes.empty() ? 0 : 1));
        bitmap_.present = true;
        ++bitmaps_;
    }

    bool control(Device&, const std::vector<std::string>& w, ControlReply& reply) override {
        if (w.size() == 2 && w[0] == "head-temperature") {
            temperature_ = std::stoi(w[1]);
            return true;
        }
        if (w.size() == 2 && w[0] == "ticket") {
            if (w[1] != "in" && w[1] != "out") reply = ControlReply::fail("ticket in|out");
            ticketIn_ = w[1] == "in";
            return true;
        }
        return false;
    }

    void describeControl(std::vector<std::string>& help) const override {
        help.push_back("head-temperature N - set the OPOS coder's head temperature");
        help.push_back("ticket in|out - put a ticket into the OPOS coder or take it out");
    }

    void show(std::vector<std::string>& lines) const override {
        lines.push_back("opos-temperature " + std::to_string(temperature_));
        lines.push_back("opos-ticket " + std::string(ticketIn_ ? "in" : "out"));
        lines.push_back("opos-strobe " + std::to_string(printStrobe_) + " " +
                        std::to_string(eraseStrobe_));
        lines.push_back("opos-printed " + std::to_string(printed_.size()));
        lines.push_back("opos-erased " + std::to_string(erased_));
        lines.push_back("opos-ejected " + std::to_string(ejected_));
        lines.push_back("opos-bitmaps " + std::to_string(bitmaps_));
        lines.push_back("opos-checksum " + std::string(bitmaps_ == 0 ? "-" : checksumOk_ ? "ok" : "bad"));
        lines.push_back("opos-bitmap " + std::to_string(bitmap_.first) + " " +
                        std::to_string(bitmap_.end) + " " + std::to_string(bitmap_.dots) + " " +
                        std::to_string(bitmap_.lines));
        lines.push_back("opos-last-png " + (lastPng_.empty() ? std::string("-") : lastPng_));
        for (const std::string& item : layer_) lines.push_back("opos-layer " + item);
        if (!printed_.empty())
            for (const std::string& item : printed_.back()) lines.push_back("opos-last " + item);
    }

    void reset() override {
        temperature_ = 20;
        ticketIn_ = true;
        printStrobe_ = eraseStrobe_ = 0;
        layer_.clear();
        printed_.clear();
        erased_ = ejected_ = 0;
        bitmap_ = Bitmap{};
        bitmaps_ = 0;
        checksumOk_ = false;
        lastPng_.clear();
    }

  private:
    struct Bitmap {
        int first = 0, end = 0, dots = 0, lines = 0;
        Bytes data;
        bool present = false;
    };

    Reply bitmapHeader(const Bytes& d) {
        const Bytes v = unescapeOpos(ByteView(d).subspan(1));
        if (v.size() != 8) return Reply::status('@', kBadArgument);
        bitmap_ = Bitmap{be16(v, 0), be16(v, 2), be16(v, 4), be16(v, 6), {}, false};
        Reply r = Reply::status('@', kOk);
        r.rawFollows = static_cast<std::size_t>(bitmap_.lines) * (bitmap_.dots / 8) + 1;
        return r;
    }

    void print(Device& device) {
        printed_.push_back(layer_);
        layer_.clear();
        PrintedFace face;
        if (bitmap_.present)
            face.black(bitmap_.end, bitmap_.first, bitmap_.lines, bitmap_.dots / 8, bitmap_.data,
                       false);
        lastPng_ = nextFaceFile(device.faceFolder(), "opos", static_cast<int>(printed_.size()))
                       .string();
        face.save(lastPng_);
    }

    int temperature_ = 20;
    bool ticketIn_ = true;
    int printStrobe_ = 0, eraseStrobe_ = 0;
    std::vector<std::string> layer_;
    std::vector<std::vector<std::string>> printed_;
    int erased_ = 0, ejected_ = 0;
    Bitmap bitmap_;
    int bitmaps_ = 0;
    bool checksumOk_ = false;
    std::string lastPng_;
};

}  // namespace

std::unique_ptr<Module> makeOposCoderModule() {
    return std::make_unique<OposCoderModule>();
}

}  // namespace devsim
