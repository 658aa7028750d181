// The reader's own hardware and configuration, as the host drives it:
//
//   "U" n b c d / "u" n/100 n%100 b c d   lamps            -> letter 0x80
//   "B" sw v / "B" sw/2 sw%2 v             switch outputs   -> "B" 0x80
//   "C" (no data) / "W" (no data)          input states     -> letter, inputs
//   "C" 16 chip types                      accepted chips   -> "C" 0x80
//   "O" option value                       set option       -> "O" 0x80
//   "P" 1..4                               read option      -> "P" value
//   "H" p1(2) p2(2)                        password         -> "H" 0x80
//   "V" 0 / 1 / 2                          keypad clear / read / off
//                                          read -> "V" count keys...
//   "b" 1 key(5 or 4) / "b" 2              security key set / reset
//   "X", "v" data                          service calls    -> letter 0x80
//   "W" aH aC aL n data.. "W"              page write       -> "W" 0x80
//   "5" a n                                memory read      -> "5" 4n bytes
//   "A" data                               application      -> "A" data (echo)
//   "a" 1, "x", "y" aH aL 64 bytes, "z"    boot loader (x, z, e: ack only)
//   "a" 0/1                                (OPOS coders) preheating
//   "e"                                    service reset: ack only
//
// Options "O" 1..7 are kept as bytes; "P" 1, 2, 3, 4 read options 3, 4, 6, 7.
// Controls: "keys TEXT" types keys on the keypad, "inputs HEX" sets the
// input states, "option N VALUE" sets an option byte.
#include <algorithm>
#include <map>

#include "device.h"

namespace devsim {

namespace {

constexpr std::uint8_t kOk = 0x80;
constexpr std::uint8_t kBadArgument = 0x97;

// The host's numbers key the maps below. reset() clears the session state but leaves options_ and
// inputs_ alone, and only those two are stored by saveState() and restored by loadState().
class ReaderHardwareModule : public Module {
  public:
    std::string_view name() const override { return "reader"; }
    // Each character is one request letter handled here, and 'a' also carries the OPOS coders'
    // preheating switch.
    std::string_view letters() const override { return "UuBCWOPHVbXv5Aaxyze"; }

    Reply handle(Device& device, const Request& r) override {
        const Bytes& d = r.data;
        switch (r.letter) {
            case 'U':
                if (d.size() < 4) return Reply::status('U', kBadArgument);
                // d[0] is the lamp number and the next three bytes are its settings; any extra
                // bytes are ignored.
                leds_[d[0]] = Bytes(d.begin() + 1, d.begin() + 4);
                return Reply::status('U', kOk);
            case 'u':
                if (d.size() < 5) return Reply::status('u', kBadArgument);
                // The lamp number is split in two, so 1, 23 becomes lamp 123, the same key that
                // "U" 123 would use.
                leds_[d[0] * 100 + d[1]] = Bytes(d.begin() + 2, d.begin() + 5);
                return Reply::status('u', kOk);
            case 'B':
                // The three-byte form pairs the first two bytes into one switch number: 4, 1 gives
                // switch 9.
                if (d.size() == 3)
                    switches_[d[0] * 2 + d[1]] = d[2];
                else if (d.size() == 2)
                    switches_[d[0]] = d[1];
                else
                    return Reply::status('B', kBadArgument);
                return Reply::status('B', kOk);
            case 'C':
                // With no data this reads the inputs; any data replaces the accepted chip list as
                // a whole.
                if (d.empty()) return Reply::answer('C', Bytes{inputs_});
                chips_ = d;
                return Reply::status('C', kOk);
            case 'W':
                return pageWrite(d);
            case 'O':
                if (d.size() < 2) return Reply::status('O', kBadArgument);
                options_[d[0]] = d[1];
                // Options are part of the saved state, so the device is told after each change.
                device.stateChanged();
                return Reply::status('O', kOk);
            case 'P':
                return readOption(d);
            case 'H':
                if (d.size() < 4) return Reply::status('H', kBadArgument);
                password_ = Bytes(d.begin(), d.begin() + 4);
                return Reply::status('H', kOk);
            case 'V':
                return keypad(d);
            case 'b':
                // "b" 2 alone clears the key, while "b" 1 needs at least four key bytes and keeps
                // every byte after the 1.
                if (d.size() == 1 && d[0] == 2)
                    securityKey_.clear();
                else if (d.size() >= 5 && d[0] == 1)
                    securityKey_.assign(d.begin() + 1, d.end());
                else
                    return Reply::status('b', kBadArgument);
                return Reply::status('b', kOk);
            case 'X':
            case 'v':
                ++serviceCalls_;
                return Reply::status(r.letter, kOk);
            case '5':
                return memoryRead(d);
            case 'A':
                return Reply::answer('A', d);
            case 'a':
                // With no data lastA_ is -1. A 1 on a device for which bll4() is true enters boot
                // mode, just as "x" does.
                lastA_ = d.empty() ? -1 : d[0];
                if (lastA_ == 1 && device.bll4()) boot_ = true;
                return Reply::status('a', kOk);
            case 'x':
                boot_ = true;
                return Reply::ackOnly();
            case 'y':
                // A block is accepted only in boot mode with exactly 66 bytes, two address bytes
                // and 64 data bytes; it is counted but not stored.
                if (!boot_ || d.size() != 66) return Reply::status('y', kBadArgument);
                ++bootBlocks_;
                return Reply::status('y', kOk);
            case 'z':
                boot_ = false;
                return Reply::ackOnly();
            case 'e':
                return Reply::ackOnly();
        }
        // A letter outside the switch gets a bare "R" answer.
        return Reply::answer('R');
    }

    bool control(Device& device, const std::vector<std::string>& w, ControlReply& reply) override {
        if (w.empty()) return false;
        if (w[0] == "keys" && w.size() == 2) {
            // Typed keys queue up until "V" 1 reads them or "V" 0 clears them.
            keys_.insert(keys_.end(), w[1].begin(), w[1].end());
            return true;
        }
        if (w[0] == "inputs" && w.size() == 2) {
            // Only exactly one hex byte is taken. Anything else leaves inputs_ unchanged, but the
            // command still counts as handled.
            const auto v = fromHex(w[1]);
            if (!v || v->size() != 1)
                reply = ControlReply::fail("inputs wants one hex byte");
            else
                inputs_ = (*v)[0];
            return true;
        }
        if (w[0] == "option" && w.size() == 3) {
            // Both numbers are cut to 8 bits, so a value of 300 is stored as 44.
            options_[static_cast<std::uint8_t>(std::stoi(w[1]))] =
                static_cast<std::uint8_t>(std::stoi(w[2]));
            device.stateChanged();
            return true;
        }
        return false;
    }

    void describeControl(std::vector<std::string>& help) const override {
        help.push_back("keys TEXT - type keys on the reader's keypad");
        help.push_back("inputs HEX - set the input states byte");
        help.push_back("option N VALUE - set option byte N (1..7)");
    }

    void show(std::vector<std::string>& lines) const override {
        // The maps iterate in ascending key order, so the listing is stable from one call to the
        // next.
        for (const auto& [n, v] : leds_)
            lines.push_back("led " + std::to_string(n) + " " + toHex(v));
        for (const auto& [n, v] : switches_)
            lines.push_back("switch " + std::to_string(n) + " " + std::to_string(v));
        for (const auto& [n, v] : options_)
            lines.push_back("option " + std::to_string(n) + " " + std::to_string(v));
        lines.push_back("inputs " + toHex(Bytes{inputs_}));
        lines.push_back("keys " + std::string(keys_.begin(), keys_.end()));
        lines.push_back("keypad " + std::string(keypadOn_ ? "on" : "off"));
        lines.push_back("chips " + toHex(chips_));
        lines.push_back("password " + toHex(password_));
        lines.push_back("security-key " + toHex(securityKey_));
        lines.push_back("boot " + std::string(boot_ ? "on" : "off"));
        lines.push_back("boot-blocks " + std::to_string(bootBlocks_));
        // Only the first 64 bytes of the memory are listed.
        lines.push_back("page " + toHex(Bytes(eeprom_.begin(), eeprom_.begin() + 64)));
        lines.push_back("a " + std::to_string(lastA_));
        lines.push_back("service-calls " + std::to_string(serviceCalls_));
    }

    void loadState(const nlohmann::json& state) override {
        if (!state.is_object()) return;
        // Saved option keys are decimal strings turned back into byte keys. Options missing from
        // the saved object keep their current values.
        if (const auto it = state.find("options"); it != state.end() && it->is_object()) {
            for (const auto& [k, v] : it->items())
                options_[static_cast<std::uint8_t>(std::stoi(k))] = v.get<std::uint8_t>();
        }
        // If "inputs" is absent, the inputs become 0.
        inputs_ = state.value("inputs", std::uint8_t{0});
    }

    nlohmann::json saveState() const override {
        nlohmann::json options = nlohmann::json::object();
        for (const auto& [n, v] : options_) options[std::to_string(n)] = v;
        return {{"options", options}, {"inputs", inputs_}};
    }

    void reset() override {
        leds_.clear();
        switches_.clear();
        keys_.clear();
        keypadOn_ = true;
        chips_.clear();
        password_.clear();
        securityKey_.clear();
        boot_ = false;
        bootBlocks_ = 0;
        lastA_ = -1;
        serviceCalls_ = 0;
        eeprom_.fill(0);
    }

  private:
    Reply readOption(const Bytes& d) {
        // "P" 1..4 reads options 3, 4, 6 and 7, and an option that was never set reads as 0.
        static const std::map<std::uint8_t, std::uint8_t> kReadable = {
            {1, 3}, {2, 4}, {3, 6}, {4, 7}};
        if (d.empty() || !kReadable.count(d[0])) return Reply::status('P', kBadArgument);
        const auto it = options_.find(kReadable.at(d[0]));
        return Reply::answer('P', Bytes{it == options_.end() ? std::uint8_t{0} : it->second});
    }

    Reply keypad(const Bytes& d) {
        if (d.empty()) return Reply::status('V', kBadArgument);
        switch (d[0]) {
            case 0:
                keys_.clear();
                keypadOn_ = true;
                return Reply::status('V', kOk);
            case 1: {
                // The count comes first, then the keys: "12" with the keypad on gives 2, '1', '2'.
                // With the keypad off the answer is a count of 0, and the queued keys are still
                // dropped.
                Bytes answer{static_cast<std::uint8_t>(keypadOn_ ? keys_.size() : 0)};
                if (keypadOn_) answer.insert(answer.end(), keys_.begin(), keys_.end());
                keys_.clear();
                return Reply::answer('V', answer);
            }
            case 2:
                // The keypad stays off until "V" 0 or reset() turns it back on.
                keypadOn_ = false;
                return Reply::status('V', kOk);
        }
        return Reply::status('V', kBadArgument);
    }

    Reply pageWrite(const Bytes& d) {
        // An empty "W" reads the inputs, as "C" does.
        if (d.empty()) return Reply::answer('W', Bytes{inputs_});  // newer input read
        // The frame must be n + 5 bytes long and end in 'W', so n = 2 needs 7 bytes.
        if (d.size() < 5 || d.back() != 'W' || d.size() != static_cast<size_t>(d[3]) + 5)
            return Reply::status('W', kBadArgument);
        // The middle byte is added to the low byte: 1, 0, 5 gives address 261.
        const int address = d[0] * 256 + d[1] + d[2];
        // A write may not cross a 32-byte page. Address 60 is offset 28 in its page, so n = 4 fits
        // but n = 5 is rejected.
        if (address % 32 + d[3] > 32) return Reply::status('W', kBadArgument);
        for (int i = 0; i < d[3]; ++i)
            eeprom_[static_cast<size_t>(address + i) % eeprom_.size()] = d[4 + i];
        return Reply::status('W', kOk);
    }

    Reply memoryRead(const Bytes& d) {
        if (d.size() < 2) return Reply::status('5', kBadArgument);
        Bytes answer;
        // d[0] counts 4-byte units and d[1] counts 4-byte words, so 2, 3 reads 12 bytes starting
        // at byte 8, wrapping at 1024.
        for (int i = 0; i < 4 * d[1]; ++i)
            answer.push_back(eeprom_[static_cast<size_t>(d[0] * 4 + i) % eeprom_.size()]);
        return Reply::answer('5', answer);
    }

    std::map<int, Bytes> leds_;
    std::map<int, std::uint8_t> switches_;
    std::map<std::uint8_t, std::uint8_t> options_;
    std::uint8_t inputs_ = 0;
    Bytes keys_;
    bool keypadOn_ = true;
    Bytes chips_, password_, securityKey_;
    bool boot_ = false;
    int bootBlocks_ = 0;
    int lastA_ = -1;
    int serviceCalls_ = 0;
    // "W" writes this memory and "5" reads it, and reset() zeroes it.
    std::array<std::uint8_t, 1024> eeprom_{};
};

}  // namespace

std::unique_ptr<Module> makeReaderHardwareModule() {
    return std::make_unique<ReaderHardwareModule>();
}

}  // namespace devsim
