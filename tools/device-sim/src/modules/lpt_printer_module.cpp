// The parallel-port ticket printer as a device-sim module: it owns the raw
// "lpt" channel (device-sim --lpt PATH) and answers the printer's text
// commands there (see lpt_printer.h).
//
// Controls: "lpt-busy N" (the next N status answers say busy),
// "lpt-error N [TEXT]" (the next status answer is printer error N),
// "lpt-value I V" (value I of "KA I"; 15 is the "KU 1" property),
// "lpt-barcode DIGITS" (what the next "KX" reads), "lpt-setting-answer
// TEXT" (the next contrast or intensity answer), "lpt-resistances
// raw|text" (the form of the "KT" answer), "lpt-version N TEXT" (the answer
// to "KV N"), "lpt-commands [N]" (the last N commands, oldest first),
// "lpt-answer-delay MS" (every answer goes back MS late, 0: at once).
// Printed faces go to the device's face folder as "lpt-NNNN.png".
#include <algorithm>
#include <string>

#include "device.h"
#include "modules/lpt_printer.h"

namespace devsim {

namespace {

// The words of a control command from `from` on, as one text.
std::string wordsFrom(const std::vector<std::string>& w, size_t from) {
    std::string text;
    for (size_t i = from; i < w.size(); ++i) text += (i > from ? " " : "") + w[i];
    return text;
}

class LptPrinterModule : public Module {
  public:
    std::string_view name() const override { return "lpt-printer"; }
    std::string_view channel() const override { return "lpt"; }

    Bytes consumeChannel(Device& device, ByteView bytes) override {
        printer_.setFaceFolder(device.faceFolder());
        return printer_.consume(bytes);
    }
    bool channelHandedToReader() const override { return printer_.readerOn(); }
    std::chrono::milliseconds channelAnswerDelay() const override { return answerDelay_; }

    bool control(Device&, const std::vector<std::string>& w, ControlReply& reply) override {
        if (w.empty()) return false;
        try {
            if (w[0] == "lpt-busy" && w.size() == 2) {
                printer_.setBusy(std::stoi(w[1]));
                return true;
            }
            if (w[0] == "lpt-error" && w.size() >= 2) {
                printer_.setError(std::stoi(w[1]), wordsFrom(w, 2));
                return true;
            }
            if (w[0] == "lpt-value" && w.size() == 3) {
                printer_.setValue(std::stoi(w[1]), std::stoi(w[2]));
                return true;
            }
            if (w[0] == "lpt-barcode" && w.size() == 2) {
                printer_.setBarcode(w[1]);
                return true;
            }
            if (w[0] == "lpt-setting-answer" && w.size() >= 2) {
                printer_.setNextSettingAnswer(wordsFrom(w, 1));
                return true;
            }
            if (w[0] == "lpt-version" && w.size() >= 3) {
                printer_.setVersion(std::stoi(w[1]), wordsFrom(w, 2));
                return true;
            }
            if (w[0] == "lpt-commands" && w.size() <= 2) {
                const auto& all = printer_.commands();
                const size_t n = w.size() == 2 ? std::min<size_t>(std::stoul(w[1]), all.size()) : all.size();
                for (size_t i = all.size() - n; i < all.size(); ++i) reply.lines.push_back(all[i]);
                return true;
            }
            if (w[0] == "lpt-answer-delay" && w.size() == 2) {
                const int ms = std::stoi(w[1]);
                if (ms < 0) throw std::out_of_range("negative delay");
                answerDelay_ = std::chrono::milliseconds(ms);
                return true;
            }
            if (w[0] == "lpt-resistances" && w.size() == 2 && (w[1] == "raw" || w[1] == "text")) {
                printer_.setResistancesAsText(w[1] == "text");
                return true;
            }
        } catch (const std::exception&) {
            reply = ControlReply::fail("numbers expected");
            return true;
        }
        return false;
    }

    void describeControl(std::vector<std::string>& help) const override {
        help.push_back(
            "lpt-busy N - the parallel printer answers busy to the next N status requests");
        help.push_back("lpt-error N [TEXT] - the next status answer is printer error N");
        help.push_back("lpt-value I V - value I of the parallel printer (\"KA I\"; 15: \"KU 1\")");
        help.push_back("lpt-barcode DIGITS - what the parallel printer's scanner reads next");
        help.push_back("lpt-setting-answer TEXT - the next contrast or intensity answer");
        help.push_back("lpt-resistances raw|text - head resistances as raw bytes or numbers");
        help.push_back("lpt-version N TEXT - the answer to the version query \"KV N\"");
        help.push_back("lpt-commands [N] - the last N commands the parallel printer got");
        help.push_back("lpt-answer-delay MS - the parallel printer's answers go back MS late");
    }

    void show(std::vector<std::string>& lines) const override {
        for (std::string& line : printer_.show()) lines.push_back(std::move(line));
    }

    void reset() override {
        printer_.reset();
        answerDelay_ = {};
    }

  private:
    LptPrinter printer_;
    std::chrono::milliseconds answerDelay_{};
};

}  // namespace

std::unique_ptr<Module> makeLptPrinterModule() {
    return std::make_unique<LptPrinterModule>();
}

}  // namespace devsim
