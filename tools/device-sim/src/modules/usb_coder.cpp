// A USB card coder that prints (16-bit values low byte first):
//
//   0x0A 0A 02 00 00 00                     clear the layer
//   0x0D style*64+font X(2) Y(2) rot text 0  text
//   0x0C 2A 01 03 x(2) y(2) hL hH|80 rot 01 00 n digits   barcode
//   0x0E x(2) row(2) width(2) rows(2) 00 words...          image slice
//   0x10 19 X1 Y1 X2 Y2 / 3B X1 Y1 X2 Y2 w / 27 X Y r      line, rect, circle
//   0x11 00 00 flags side strobe 02 00 erase  print (flags 0x20 MM) or erase (0x10)
//   0x17 tray 0A opt                        feed from a tray (2 manual, 7.. trays)
//   0x17 00 02 00 / 00 02 03                eject / head cleaning
//   0x18 n%100 n/100                        eject
//   0x1D                  -> 0x1E 00 inPosition 00 00 00 00
//   0x27                  -> 0x27 properties (bits 19..20: trays), 4 more bytes
//   0xFD 01 selector      -> 0xFD 00 00 four version words (high byte first)
//   0x15 00 03 00         -> 0x15 15 bytes, length, barcode digits
// Every command ends with a "done" packet; an empty tray answers error 4.
//
// Each printed card is written to "card-NNNN.png" in the device's face
// folder (control "output DIR"). Controls: "trays N N N" (cards per tray),
// "card-in" (a card in the printing position), "scan TEXT" (the next
// barcode read), "tray-cards on|off" (each card taken from a tray is a chip
// card of its own, chip 25 with serials 0x20000001, 0x20000002, ... in feed
// order: it lies in the reader's field until it is ejected).
#include <filesystem>
#include <vector>

#include "device.h"
#include "link/usb_packet.h"
#include "modules/card_face.h"
#include "modules/printed_face.h"

namespace devsim {

namespace {

constexpr std::uint8_t kPositionAnswer = 0x1E;
constexpr std::uint8_t kTrayEmpty = 4;

int le16(ByteView d, size_t at) {
    return d.size() > at + 1 ? d[at] | d[at + 1] << 8 : 0;
}

UsbReply done() {
    return UsbReply{UsbPacketOut{kUsbDone, {}}};
}
UsbReply error(std::uint8_t number) {
    return UsbReply{UsbPacketOut{0x03, Bytes{0, 0, number}}};
}
UsbReply answerThenDone(std::uint8_t code, Bytes data) {
    return UsbReply{UsbPacketOut{code, std::move(data)}, UsbPacketOut{kUsbDone, {}}};
}

class UsbCoderModule : public Module {
  public:
    std::vector<std::uint8_t> usbCodes() const override {
        return {0x0A, 0x0C, 0x0D, 0x0E, 0x10, 0x11, 0x15, 0x17, 0x18, 0x1D, 0x27, 0xFD};
    }
    std::string_view name() const override { return "usb-coder"; }

    UsbReply handleUsb(Device& device, std::uint8_t code, ByteView d) override {
        switch (code) {
            case 0x0A:
                layer_.clear();
                return done();
            case 0x0D: {
                std::string text;
                for (size_t i = 6; i < d.size() && d[i] != 0; ++i) text += static_cast<char>(d[i]);
                if (d.size() < 6) return error(1);
                layer_.text(le16(d, 1), le16(d, 3), d[5], d[0] & 0x3F, d[0] >> 6, text);
                return done();
            }
            case 0x0C: {
                if (d.size() < 14) return error(1);
                const std::string digits(d.begin() + 14,
                                         d.begin() + std::min<size_t>(d.size(), 14 + d[13]));
                layer_.barcode(le16(d, 3), le16(d, 5), d[9], d[7] | (d[8] & 0x7F) << 8, digits);
                return done();
            }
            case 0x0E:
                if (d.size() < 9) return error(1);
                layer_.imageSlice(le16(d, 0), le16(d, 2), le16(d, 4), le16(d, 6), d.subspan(9));
                ++imageSlices_;
                return done();
            case 0x10:
                return vector(d);
            case 0x11:
                return print(device, d);
            case 0x17:
                return ticket(device, d);
            case 0x18:
                eject(device);
                return done();
            case 0x1D:
                return answerThenDone(kPositionAnswer, Bytes{0, inPosition_, 0, 0, 0, 0});
            case 0x27: {
                const std::uint32_t v =
                    static_cast<std::uint32_t>(std::min<size_t>(trays_.size(), 3)) << 19;
                return answerThenDone(
                    0x27, Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                static_cast<std::uint8_t>(v >> 16),
                                static_cast<std::uint8_t>(v >> 24), 0, 0, 0, 0});
            }
            case 0xFD:
                return firmware(d);
            case 0x15: {
                Bytes answer(15, 0);
                answer.push_back(static_cast<std::uint8_t>(scan_.size()));
                answer.insert(answer.end(), scan_.begin(), scan_.end());
                return answerThenDone(0x15, answer);
            }
        }
        return error(2);
    }

    bool control(Device&, const std::vector<std::string>& w, ControlReply& reply) override {
        if (w.empty()) return false;
        if (w[0] == "trays") {
            trays_.clear();
            for (size_t i = 1; i < w.size(); ++i) trays_.push_back(std::stoi(w[i]));
            return true;
        }
        if (w[0] == "card-in") {
            inPosition_ = true;
            return true;
        }
        if (w[0] == "scan" && w.size() == 2) {
            scan_ = w[1];
            return true;
        }
        if (w[0] == "tray-cards" && w.size() == 2) {
            trayCards_ = w[1] == "on";
            return true;
        }
        (void)reply;
        return false;
    }

    void describeControl(std::vector<std::string>& help) const override {
        help.push_back("trays N [N [N]] - cards in each tray of the USB coder");
        help.push_back("card-in - put a card into the USB coder's printing position");
        help.push_back("scan TEXT - what the USB coder's barcode reader sees next");
        help.push_back("tray-cards on|off - each card from a tray is a carrier of its own");
    }

    void show(std::vector<std::string>& lines) const override {
        std::string trays = "trays";
        for (int t : trays_) trays += " " + std::to_string(t);
        lines.push_back(trays);
        lines.push_back("in-position " + std::to_string(inPosition_ ? 1 : 0));
        lines.push_back("printed " + std::to_string(printed_));
        lines.push_back("erased " + std::to_string(erased_));
        lines.push_back("ejected " + std::to_string(ejected_));
        lines.push_back("head-cleanings " + std::to_string(cleanings_));
        lines.push_back("image-slices " + std::to_string(imageSlices_));
        lines.push_back("strobe " + std::to_string(printStrobe_) + " " +
                        std::to_string(eraseStrobe_));
        lines.push_back("last-side " + std::to_string(lastSide_));
        lines.push_back("last-feed " + std::to_string(lastFeed_));
        lines.push_back("last-png " + lastPng_);
        lines.push_back("tray-cards-fed " + std::to_string(trayCardsFed_));
    }

    void loadState(const nlohmann::json& state) override {
        if (!state.is_object()) return;
        trays_ = state.value("trays", trays_);
        printed_ = state.value("printed", 0);
        trayCards_ = state.value("trayCards", false);
        trayCardsFed_ = state.value("trayCardsFed", 0u);
    }
    nlohmann::json saveState() const override {
        return {{"trays", trays_},
                {"printed", printed_},
                {"trayCards", trayCards_},
                {"trayCardsFed", trayCardsFed_}};
    }

    void reset() override {
        layer_.clear();
        inPosition_ = false;
        erased_ = ejected_ = cleanings_ = imageSlices_ = 0;
        printStrobe_ = eraseStrobe_ = lastSide_ = 0;
        lastFeed_ = -1;
        lastPng_.clear();
    }

  private:
    UsbReply vector(ByteView d) {
        if (d.empty()) return error(1);
        switch (d[0]) {
            case 0x19:
                layer_.line(le16(d, 1), le16(d, 3), le16(d, 5), le16(d, 7), 2);
                return done();
            case 0x3B:
                layer_.rect(le16(d, 1), le16(d, 3), le16(d, 5), le16(d, 7), le16(d, 9));
                return done();
            case 0x27:
                layer_.circle(le16(d, 1), le16(d, 3), le16(d, 5));
                return done();
        }
        return error(1);
    }

    UsbReply print(Device& device, ByteView d) {
        if (d.size() < 8) return error(1);
        if (!inPosition_) return error(kTrayEmpty);
        if (d[2] & 0x10) {  // erase the face
            eraseStrobe_ = d[7];
            ++erased_;
            return done();
        }
        printStrobe_ = d[4];
        eraseStrobe_ = d[7];
        lastSide_ = d[3];
        ++printed_;
        lastPng_ = nextFaceFile(device.faceFolder(), "card", printed_).string();
        layer_.save(lastPng_);
        device.stateChanged();
        return done();
    }

    // The card in the printing position leaves; a tray card takes its chip
    // out of the reader's field.
    void eject(Device& device) {
        if (inPosition_ && trayCardInPosition_) carrierControl(device, {"carrier", "remove"});
        inPosition_ = trayCardInPosition_ = false;
        ++ejected_;
    }

    // A fresh chip card in the reader's field (the carrier module keeps it).
    void presentTrayCard(Device& device) {
        ++trayCardsFed_;
        carrierControl(device, {"carrier", "present", "25", std::to_string(0x20000000u + trayCardsFed_)});
        trayCardInPosition_ = true;
        device.stateChanged();
    }

    static void carrierControl(Device& device, const std::vector<std::string>& words) {
        ControlReply reply;
        if (Module* carriers = device.module("carrier")) carriers->control(device, words, reply);
    }

    UsbReply ticket(Device& device, ByteView d) {
        if (d.size() < 3) return error(1);
        if (d[0] == 0 && d[1] == 2) {
            if (d[2] == 3) ++cleanings_;
            eject(device);
            return done();
        }
        lastFeed_ = d[0];
        if (inPosition_) return done();
        if (d[0] == 2) {  // manual slot: the operator puts the card in
            inPosition_ = true;
            return done();
        }
        const int tray = d[0] <= 9 ? d[0] - 7 : d[0] - 8;
        if (tray < 0 || tray >= static_cast<int>(trays_.size()) ||
            trays_[static_cast<size_t>(tray)] <= 0)
            return error(kTrayEmpty);
        --trays_[static_cast<size_t>(tray)];
        inPosition_ = true;
        if (trayCards_) presentTrayCard(device);
        return done();
    }

    UsbReply firmware(ByteView d) {
        const std::uint8_t selector = d.size() > 1 ? d[1] : 0;
        // Version words per part: main firmware, then the parts 0xA0..0xAC.
        const std::uint16_t base =
            selector == 0 ? 0x0580 : static_cast<std::uint16_t>(0x0100 + selector);
        Bytes answer{0, 0};
        for (std::uint16_t w :
             {base, std::uint16_t{0x2019}, std::uint16_t{0x0102}, std::uint16_t{0x4711}}) {
            answer.push_back(static_cast<std::uint8_t>(w >> 8));
            answer.push_back(static_cast<std::uint8_t>(w));
        }
        return answerThenDone(0xFD, answer);
    }

    CardFace layer_;
    std::vector<int> trays_{50, 50};
    bool inPosition_ = false;
    bool trayCards_ = false, trayCardInPosition_ = false;
    unsigned trayCardsFed_ = 0;
    int printed_ = 0, erased_ = 0, ejected_ = 0, cleanings_ = 0, imageSlices_ = 0;
    int printStrobe_ = 0, eraseStrobe_ = 0, lastSide_ = 0, lastFeed_ = -1;
    std::string scan_, lastPng_;
};

}  // namespace

std::unique_ptr<Module> makeUsbCoderModule() {
    return std::make_unique<UsbCoderModule>();
}

}  // namespace devsim
