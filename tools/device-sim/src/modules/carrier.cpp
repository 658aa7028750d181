// Data carriers in front of the reader: their identity, directory and the
// track data of each layer, read, written and deleted by the host.
//
//   "L" enable reads   plain:  F 80, then the "L" message when a carrier is
//                              (or comes) there: chip, serial low (4), and per
//                              layer: layer, COID (2), APID (2); a poll
//                              (01 00) gets the "L" message alone when a
//                              carrier is there, else F 80
//                      BLL4:   "L" directory word (2), 00, chip, serial high
//                              (4), serial low (4), n, n x (layer, COID, APID)
//                              [03, m, chip information] (flag 0x80)
//   "M" read (plain)   "M" header + image
//   "E" read (BLL4)    "E" 16 bytes of identity, bit count (2, header
//                      included), header + fixed part, and on ISO chips
//                      01 00 VV VV + the variable part
//   "J" write          plain and BLL4 forms; layer 0 takes the first free
//                      layer; answered F 80
//   "K" delete         plain and BLL4 forms; F 80
//   "f" free-space     sub-commands "L", "E", "J", "K"
// No carrier: BLL4 and free-space answer F 8D; a layer not on the carrier
// or a command for another carrier: F 94.
//
// Control: carrier present CHIP SERIAL [HIGH] | remove | show | auto on|off
//          | layer LAYER APID COID HEX (store track data on the present one)
#include <algorithm>
#include <cstdio>
#include <string>

#include "device.h"

namespace devsim {

namespace {

// Status bytes of the 'F' answers. 0x94 also covers a carrier that does not match the request, a
// request that is too short, and no free layer.
constexpr std::uint8_t kOk = 0x80;
constexpr std::uint8_t kNoCarrier = 0x8D;  // the reader sees no carrier in its field
constexpr std::uint8_t kNoLayer = 0x94;

// Decides whether BLL4 read and write carry the variable part as a separate block. For example,
// chip 25 (the auto carrier) is ISO and chip 5 is not.
bool isIso(int chip) {
    return chip >= 20 || chip == 7 || chip < 4;
}

// Reads n bytes most significant first. Bytes past the end are skipped, so d = {0x12} with be(d,
// 0, 2) gives 0x12.
std::uint32_t be(const Bytes& d, size_t at, size_t n) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < n && at + i < d.size(); ++i) v = v << 8 | d[at + i];
    return v;
}
// Writes the low n bytes of v, most significant first: put(out, 0x0101, 2) appends 01 01.
void put(Bytes& out, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}
// Bit p is in byte p/8 with mask 0x80 >> (p % 8), so bit 0 is the top bit of byte 0. Bits past the
// end read as 0.
bool bit(const Bytes& d, size_t p) {
    return p / 8 < d.size() && (d[p / 8] >> (7 - p % 8)) & 1;
}
// Grows d with zero bytes as needed, so a write past the end never fails.
void setBit(Bytes& d, size_t p, bool on) {
    if (p / 8 >= d.size()) d.resize(p / 8 + 1, 0);
    if (on)
        d[p / 8] |= std::uint8_t(0x80 >> (p % 8));
    else
        d[p / 8] &= std::uint8_t(~(0x80 >> (p % 8)));
}

// data is one bit stream: a 16-bit header, then fixedBits, then variableBits. The two counts leave
// out the header, so readers add 16.
struct Layer {
    int layer = 0, apid = 0, coid = 0, vendor = 0;
    int fixedBits = 0, variableBits = 0;  // BLL4 layout (bits after the header)
    Bytes data;                           // header + image, joined
};

// A carrier is identified by chip, high and low together; present() matches on all three.
// directoryWord and chipInfo are reported as they stand by BLL4 enable.
struct Carrier {
    int chip = 0;
    std::uint32_t high = 0, low = 0;
    int directoryWord = 0x0101;
    Bytes chipInfo{0x04, 0x00, 0x00, 0x00};
    std::vector<Layer> layers;

    // The returned pointer points into layers and is no longer valid once layers is changed.
    Layer* find(int layer) {
        for (auto& l : layers)
            if (l.layer == layer) return &l;
        return nullptr;
    }
    // Gives the lowest layer number from 1 to 7 not in use, or -1 when all seven are taken;
    // writers then refuse with 0x94 because the layer is below 1.
    int freeLayer() const {
        for (int n = 1; n <= 7; ++n)
            if (std::none_of(layers.begin(), layers.end(),
                             [&](const Layer& l) { return l.layer == n; }))
                return n;
        return -1;
    }
};

// Keeps every carrier ever presented, plus the index of the one in front of the reader. Each
// command takes its plain or BLL4 form from the device's bll4() mode.
class CarrierModule : public Module {
  public:
    std::string_view name() const override { return "carrier"; }
    std::string_view letters() const override { return "LEMJKf"; }

    Reply handle(Device& device, const Request& r) override {
        // Free-space has a single form, so it is handled before the mode is read.
        if (r.letter == 'f') return freeSpace(device, r.data);
        const bool bll4 = device.bll4();
        switch (r.letter) {
            case 'L':
                return bll4 ? enableBll4(device, r.data) : enablePlain(device, r.data);
            case 'M':
                return readPlain(r.data);
            case 'E':
                return readBll4(r.data);
            case 'J':
                return bll4 ? writeBll4(device, r.data) : writePlain(device, r.data);
            case 'K':
                return bll4 ? killBll4(device, r.data) : killPlain(device, r.data);
        }
        return Reply::answer('R');
    }

    // Every accepted sub-command, show included, ends with stateChanged. "layer" is accepted only
    // while a carrier is present; otherwise it falls to the usage text.
    bool control(Device& device, const std::vector<std::string>& w, ControlReply& reply) override {
        if (w.empty() || w[0] != "carrier") return false;
        const std::string sub = w.size() > 1 ? w[1] : "";
        if (sub == "present" && w.size() >= 4) {
            Carrier c;
            c.chip = std::stoi(w[2]);
            c.low = std::uint32_t(std::stoul(w[3], nullptr, 0));
            c.high = w.size() > 4 ? std::uint32_t(std::stoul(w[4], nullptr, 0)) : 0;
            present(device, c);
        } else if (sub == "remove") {
            present_ = -1;
        } else if (sub == "auto" && w.size() == 3) {
            auto_ = w[2] == "on";
        } else if (sub == "layer" && w.size() == 6 && current()) {
            const auto data = fromHex(w[5]);
            // The comma expression stores the failure and still reports the command as the
            // module's.
            if (!data) return reply = ControlReply::fail("bad hex"), true;
            // The fixed bit count treats the first two bytes as the header: a 10-byte hex string
            // gives 64 fixed bits.
            Layer l{std::stoi(w[2]),
                    std::stoi(w[3]),
                    std::stoi(w[4]),
                    0,
                    int(data->size() * 8) - 16,
                    0,
                    *data};
            store(*current(), l);
        } else if (sub == "show") {
            showCarrier(reply.lines);
        } else {
            reply = ControlReply::fail(
                "usage: carrier present CHIP SERIAL [HIGH] | remove | show | "
                "auto on|off | layer LAYER APID COID HEX");
            return true;
        }
        device.stateChanged();
        return true;
    }

    void describeControl(std::vector<std::string>& help) const override {
        help.push_back("carrier present CHIP SERIAL [HIGH] - put a carrier in front of the reader");
        help.push_back("carrier remove - take it away");
        help.push_back("carrier show - identity and layers of the present carrier");
        help.push_back("carrier auto on|off - a fresh blank carrier whenever reads are enabled");
        help.push_back("carrier layer LAYER APID COID HEX - store track data on the present one");
    }

    void show(std::vector<std::string>& lines) const override {
        lines.push_back("carriers " + std::to_string(carriers_.size()));
        lines.push_back("carrier-present " + std::to_string(present_));
        lines.push_back(std::string("carrier-auto ") + (auto_ ? "on" : "off"));
    }

    // Missing keys take their defaults, and bad hex in "data" becomes an empty layer. A present
    // index beyond the loaded list becomes -1.
    void loadState(const nlohmann::json& s) override {
        if (!s.is_object()) return;
        auto_ = s.value("auto", false);
        present_ = s.value("present", -1);
        carriers_.clear();
        for (const auto& j : s.value("carriers", nlohmann::json::array())) {
            Carrier c;
            c.chip = j.value("chip", 0);
            c.high = j.value("serialHigh", 0u);
            c.low = j.value("serialLow", 0u);
            c.directoryWord = j.value("directoryWord", 0x0101);
            for (const auto& lj : j.value("layers", nlohmann::json::array())) {
                Layer l;
                l.layer = lj.value("layer", 0);
                l.apid = lj.value("apid", 0);
                l.coid = lj.value("coid", 0);
                l.vendor = lj.value("vendor", 0);
                l.fixedBits = lj.value("fixedBits", 0);
                l.variableBits = lj.value("variableBits", 0);
                l.data = fromHex(lj.value("data", "")).value_or(Bytes{});
                c.layers.push_back(l);
            }
            carriers_.push_back(c);
        }
        if (present_ >= int(carriers_.size())) present_ = -1;
    }

    // Uses the same keys loadState reads, so a saved state loads back unchanged.
    nlohmann::json saveState() const override {
        nlohmann::json cs = nlohmann::json::array();
        for (const auto& c : carriers_) {
            nlohmann::json ls = nlohmann::json::array();
            for (const auto& l : c.layers)
                ls.push_back({{"layer", l.layer},
                              {"apid", l.apid},
                              {"coid", l.coid},
                              {"vendor", l.vendor},
                              {"fixedBits", l.fixedBits},
                              {"variableBits", l.variableBits},
                              {"data", toHex(l.data)}});
            cs.push_back({{"chip", c.chip},
                          {"serialHigh", c.high},
                          {"serialLow", c.low},
                          {"directoryWord", c.directoryWord},
                          {"layers", ls}});
        }
        return {{"auto", auto_}, {"present", present_}, {"carriers", cs}};
    }

  private:
    // present_ is an index into carriers_, or -1 when no carrier is there.
    Carrier* current() { return present_ >= 0 ? &carriers_[size_t(present_)] : nullptr; }

    // Presents a stored carrier with this identity, or a new blank one.
    void present(Device& device, const Carrier& c) {
        // When several stored carriers match, the last one wins; with no match the given carrier
        // is appended and becomes the present one.
        present_ = -1;
        for (size_t i = 0; i < carriers_.size(); ++i)
            if (carriers_[i].chip == c.chip && carriers_[i].low == c.low &&
                carriers_[i].high == c.high)
                present_ = int(i);
        if (present_ < 0) {
            carriers_.push_back(c);
            present_ = int(carriers_.size()) - 1;
        }
        // In plain mode with reads enabled, the host gets the directory at once as an unsolicited
        // 'L' message.
        if (enabled_ && !device.bll4()) device.sendUnsolicited(Answer{'L', plainDirectory()});
    }

    // Auto mode: a fresh blank carrier when reads are enabled with none there.
    void ensureCarrier(Device& device) {
        // Auto carriers use chip 25 and serial low 0x10000000 plus the number of stored carriers,
        // so the first is 0x10000000 and the next 0x10000001.
        if (current() || !auto_) return;
        Carrier c;
        c.chip = 25;
        c.low = 0x10000000u + std::uint32_t(carriers_.size());
        // enablePlain sets enabled_ again after this call. The other callers of ensureCarrier
        // leave it cleared.
        enabled_ = false;  // no unsolicited message: the caller answers
        present(device, c);
    }

    // A write to an existing layer number replaces that layer; otherwise the layer is appended.
    static void store(Carrier& c, const Layer& l) {
        if (Layer* old = c.find(l.layer))
            *old = l;
        else
            c.layers.push_back(l);
    }

    // Needs a present carrier. Chip 25, serial low 0x10000000 and no layers give 19 10 00 00 00;
    // each layer adds its number, COID (2) and APID (2).
    Bytes plainDirectory() {
        Carrier& c = *current();
        Bytes d{std::uint8_t(c.chip)};
        put(d, c.low, 4);
        for (const auto& l : c.layers) {
            d.push_back(std::uint8_t(l.layer));
            put(d, std::uint32_t(l.coid), 2);
            put(d, std::uint32_t(l.apid), 2);
        }
        return d;
    }

    // d[0] non-zero enables reads. 01 00 with a carrier answers only 'L'; 01 00 without one
    // answers F 80; 01 01 with a carrier answers F 80 then 'L'; 00 answers F 80 and disables
    // reads.
    Reply enablePlain(Device& device, const Bytes& d) {
        enabled_ = !d.empty() && d[0] != 0;
        if (enabled_) ensureCarrier(device);
        // Computed again because ensureCarrier clears enabled_.
        enabled_ = !d.empty() && d[0] != 0;
        // A poll (messages off, as a coder's reader on the parallel port is
        // asked) is answered with the directory itself when there is one.
        const bool poll = enabled_ && d.size() >= 2 && d[1] == 0;
        if (poll && current()) return Reply::answer('L', plainDirectory());
        Reply r = Reply::status('F', kOk);
        if (enabled_ && current()) r.answers.push_back(Answer{'L', plainDirectory()});
        return r;
    }

    // With the default directory word and no layers, the answer starts 01 01 00 then chip, high
    // and low. Flag 0x80 in d[4] appends 03, the length and chipInfo, which by default is 03 04 04
    // 00 00 00.
    Reply enableBll4(Device& device, const Bytes& d) {
        ensureCarrier(device);
        Carrier* c = current();
        if (!c) return Reply::status('F', kNoCarrier);
        Bytes a;
        put(a, std::uint32_t(c->directoryWord), 2);
        a.push_back(0);
        a.push_back(std::uint8_t(c->chip));
        put(a, c->high, 4);
        put(a, c->low, 4);
        a.push_back(std::uint8_t(c->layers.size()));
        for (const auto& l : c->layers) {
            a.push_back(std::uint8_t(l.layer));
            put(a, std::uint32_t(l.coid), 2);
            put(a, std::uint32_t(l.apid), 2);
        }
        if (d.size() >= 5 && (d[4] & 0x80)) {
            a.push_back(3);
            a.push_back(std::uint8_t(c->chipInfo.size()));
            a.insert(a.end(), c->chipInfo.begin(), c->chipInfo.end());
        }
        return Reply::answer('L', a);
    }

    // A BLL4 command addresses a carrier by chip and serial (bytes at `at`).
    Carrier* addressed(const Bytes& d, size_t at) {
        // The identity takes 9 bytes from `at`: chip, high (4) and low (4). With at = 2 the
        // request needs at least 11 bytes, and it must name the present carrier.
        Carrier* c = current();
        if (!c || d.size() < at + 9) return nullptr;
        if (d[at] != c->chip || be(d, at + 1, 4) != c->high || be(d, at + 5, 4) != c->low)
            return nullptr;
        return c;
    }

    // d[0] is the layer number; the answer is the layer's whole stored data.
    Reply readPlain(const Bytes& d) {
        Carrier* c = current();
        Layer* l = c && !d.empty() ? c->find(d[0]) : nullptr;
        if (!l) return Reply::status('F', kNoLayer);
        return Reply::answer('M', l->data);
    }

    // The answer starts with the request's first 12 bytes, zero-padded to 16. On an ISO chip with
    // 32 fixed and 24 variable bits, the count is 48 and 6 bytes follow, then 01 00 00 18 and 3
    // bytes read from bit 48. A non-ISO chip gets a count of 72, then 9 bytes and no tail.
    Reply readBll4(const Bytes& d) {
        Carrier* c = addressed(d, 2);
        Layer* l = c && d.size() >= 12 ? c->find(d[11]) : nullptr;
        if (!l) return Reply::status('F', kNoLayer);
        Bytes a(d.begin(), d.begin() + 12);
        a.resize(16, 0);
        const bool iso = isIso(c->chip);
        const int bits = 16 + l->fixedBits + (iso ? 0 : l->variableBits);
        put(a, std::uint32_t(bits), 2);
        Bytes front((size_t(bits) + 7) / 8, 0);
        for (int p = 0; p < bits; ++p) setBit(front, size_t(p), bit(l->data, size_t(p)));
        a.insert(a.end(), front.begin(), front.end());
        if (iso) {
            a.push_back(0x01);
            a.push_back(0x00);
            put(a, std::uint32_t(l->variableBits), 2);
            Bytes back((size_t(l->variableBits) + 7) / 8, 0);
            for (int p = 0; p < l->variableBits; ++p)
                setBit(back, size_t(p), bit(l->data, size_t(bits + p)));
            a.insert(a.end(), back.begin(), back.end());
        }
        return Reply::answer('E', a);
    }

    // Offsets: d[5] layer (0 takes a free one), 6–7 COID, 8–9 APID, d[12] length, data from 13. A
    // length of 10 gives 64 fixed bits.
    Reply writePlain(Device& device, const Bytes& d) {
        Carrier* c = current();
        if (!c || d.size() < 15) return Reply::status('F', kNoLayer);
        Layer l;
        l.layer = d[5] ? d[5] : c->freeLayer();
        l.coid = int(be(d, 6, 2));
        l.apid = int(be(d, 8, 2));
        const size_t len = d[12];
        if (l.layer < 1 || d.size() < 13 + len) return Reply::status('F', kNoLayer);
        l.data.assign(d.begin() + 13, d.begin() + 13 + std::ptrdiff_t(len));
        l.fixedBits = int(len) * 8 - 16;
        store(*c, l);
        device.stateChanged();
        return Reply::status('F', kOk);
    }

    // Offsets: identity at 2–10, layer d[11], COID 12–13, APID 14–15, bit count 22–23 (header
    // included), body from 24. A count of 48 needs 6 front bytes. On ISO chips, 01, a byte and a
    // 2-byte variable count follow, so 24 variable bits need 13 body bytes in all. Those bits are
    // appended from bit 48 of data.
    Reply writeBll4(Device& device, const Bytes& d) {
        Carrier* c = addressed(d, 2);
        if (!c || d.size() < 26) return Reply::status('F', kNoLayer);
        Layer l;
        l.layer = d[11] ? d[11] : c->freeLayer();
        l.coid = int(be(d, 12, 2));
        l.apid = int(be(d, 14, 2));
        const int bits = int(be(d, 22, 2));
        if (l.layer < 1 || bits < 16) return Reply::status('F', kNoLayer);
        const Bytes body(d.begin() + 24, d.end());
        const size_t front = (size_t(bits) + 7) / 8;
        if (body.size() < front) return Reply::status('F', kNoLayer);
        l.fixedBits = bits - 16;
        l.data.assign(body.begin(), body.begin() + std::ptrdiff_t(front));
        if (isIso(c->chip)) {
            if (body.size() < front + 4 || body[front] != 0x01) return Reply::status('F', kNoLayer);
            l.variableBits = int(be(body, front + 2, 2));
            if (body.size() < front + 4 + (size_t(l.variableBits) + 7) / 8)
                return Reply::status('F', kNoLayer);
            for (int p = 0; p < l.variableBits; ++p)
                setBit(l.data, size_t(bits + p), bit(body, (front + 4) * 8 + size_t(p)));
            l.data.resize((size_t(bits + l.variableBits) + 7) / 8, 0);
        }
        store(*c, l);
        device.stateChanged();
        return Reply::status('F', kOk);
    }

    // The answer is 0x94 when there is no carrier or no such layer, and F 80 once the layer is
    // gone.
    Reply remove(Device& device, Carrier* c, int layer) {
        if (!c || !c->find(layer)) return Reply::status('F', kNoLayer);
        std::erase_if(c->layers, [&](const Layer& l) { return l.layer == layer; });
        device.stateChanged();
        return Reply::status('F', kOk);
    }
    Reply killPlain(Device& device, const Bytes& d) {
        // An empty request gives layer -1, which matches no layer.
        return remove(device, current(), d.empty() ? -1 : d[0]);
    }
    Reply killBll4(Device& device, const Bytes& d) {
        return remove(device, addressed(d, 2), d.size() > 11 ? d[11] : -1);
    }

    // Free-space commands: "f" + sub-letter; answers "f" + sub-letter, 00,
    // status, ...
    Reply freeSpace(Device& device, const Bytes& d) {
        if (d.empty()) return Reply::answer('R');
        const std::uint8_t sub = d[0];
        // The success answer is 'f', sub-letter, 00, status, 00.
        auto status = [&](std::uint8_t s) { return Reply::answer('f', Bytes{sub, 0, s, 0}); };
        // Each layer is listed as its number, 01 and a packed word: vendor << 22, APID (9 bits) <<
        // 13, COID (13 bits). Vendor 1, APID 2 and COID 3 pack to 00 40 40 03.
        if (sub == 'L') {
            ensureCarrier(device);
            Carrier* c = current();
            // This answer is three bytes, without the trailing 00 of the status lambda.
            if (!c) return Reply::answer('f', Bytes{sub, 0, kNoCarrier});
            Bytes a{sub, 0, kOk, 0, 0, std::uint8_t(c->layers.size())};
            for (const auto& l : c->layers) {
                a.push_back(std::uint8_t(l.layer));
                a.push_back(1);
                put(a,
                    std::uint32_t(l.vendor) << 22 | std::uint32_t(l.apid & 0x1FF) << 13 |
                        std::uint32_t(l.coid & 0x1FFF),
                    4);
            }
            return Reply::answer('f', a);
        }
        // E, J and K address the carrier from d[3], and the layer number is at d[14].
        Carrier* c = addressed(d, 3);
        if (sub == 'E') {
            Layer* l = c && d.size() >= 15 ? c->find(d[14]) : nullptr;
            if (!l) return Reply::answer('f', Bytes{sub, 0, kNoLayer});
            // Built as 5 header bytes, COID (2), 00 00 and 36 data bytes taken after the 2 expiry
            // bytes that 'J' stores first (zero past the end). That makes 45 bytes, padded with
            // zeros to 47.
            Bytes a{sub, 0, 0, 0, std::uint8_t(1)};
            put(a, std::uint32_t(l->coid & 0x1FFF), 2);
            a.push_back(0);
            a.push_back(0);
            for (size_t i = 0; i < 36; ++i)
                a.push_back(i + 2 < l->data.size() ? l->data[i + 2] : 0);
            a.resize(47, 0);
            return Reply::answer('f', a);
        }
        // Needs 60 bytes: expiry from 16–17, packed word from 20–23, and 36 data bytes from 24–59,
        // giving 288 fixed bits.
        if (sub == 'J') {
            if (!c || d.size() < 60) return Reply::answer('f', Bytes{'J', 0, kNoLayer});
            Layer l;
            l.layer = d[14] ? d[14] : c->freeLayer();
            const std::uint32_t word = be(d, 20, 4);
            l.vendor = int(word >> 22);
            l.apid = int((word >> 13) & 0x1FF);
            l.coid = int(word & 0x1FFF);
            l.data = {std::uint8_t(d[16]), std::uint8_t(d[17])};  // expiry as sent
            l.data.insert(l.data.end(), d.begin() + 24, d.begin() + 60);
            l.fixedBits = 36 * 8;
            store(*c, l);
            device.stateChanged();
            return status(kOk);
        }
        if (sub == 'K') {
            if (!c || d.size() < 15 || !c->find(d[14]))
                return Reply::answer('f', Bytes{'J', 0, kNoLayer});
            // The checks above already passed, so the answer of remove() is dropped and the status
            // lambda answers instead.
            remove(device, c, d[14]);
            return status(kOk);
        }
        // Sub-letters other than L, E, J and K are rejected with 'R'.
        return Reply::answer('R');
    }

    void showCarrier(std::vector<std::string>& lines) {
        Carrier* c = current();
        if (!c) {
            lines.push_back("none");
            return;
        }
        lines.push_back("present " + std::to_string(c->chip) + " " + std::to_string(c->low) + " " +
                        std::to_string(c->high));
        for (const auto& l : c->layers)
            lines.push_back("layer " + std::to_string(l.layer) + " apid " + std::to_string(l.apid) +
                            " coid " + std::to_string(l.coid) + " vendor " +
                            std::to_string(l.vendor) + " bits " + std::to_string(l.fixedBits) +
                            "+" + std::to_string(l.variableBits) + " data " + toHex(l.data));
    }

    // carriers_ and present_ go into the state file; enabled_, the plain-mode read switch, is not
    // saved.
    std::vector<Carrier> carriers_;
    int present_ = -1;
    bool auto_ = false;
    bool enabled_ = false;
};

}  // namespace

// Each call returns a new module with no carriers, auto off and nothing present.
std::unique_ptr<Module> makeCarrierModule() {
    return std::make_unique<CarrierModule>();
}

}  // namespace devsim
