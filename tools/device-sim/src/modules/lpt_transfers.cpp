// Layers on the raw channel, as the printer takes them:
//
//   ESC "GS l 30 P D lines dots "  data  CR
//       colour pass l (0 yellow, 1 magenta, 2 cyan): lines x dots amounts,
//       run-length coded; P is the lowest line coordinate, D the first dot
//   ESC "G P D 2 bytes lines 1" CR  ESC "Z"  data  CR
//       black: lines x bytes packed dots, run-length coded and escaped
//   ESC "IS l" CR     prints colour pass l onto the card
//   ESC "I m" CR, ESC "IB ..." CR   prints black; the card's face is done
//                     and saved as "lpt-NNNN.png"
//   ESC "IV" CR, ESC "IV 1" CR      varnish (not shown in the picture)
//
// The first line of a transfer lands on line P + lines - 1 and the others
// count down (see printed_face.h). A transfer that ends short or runs over
// counts as broken.
#include "modules/lpt_printer.h"

namespace devsim {

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr long long kMaxDots = 16LL * 1024 * 1024;

bool plausible(int lines, int width) {
    return lines >= 0 && width >= 0 && static_cast<long long>(lines) * width <= kMaxDots;
}
}  // namespace

bool LptPrinter::startColour(const std::string& header) {
    const std::vector<int> n = lptNumbers(header, 3);  // l 30 P D lines dots
    if (n.size() < 6) return false;
    if (n.size() > 6 || n[1] != 30 || !plausible(n[4], n[5])) {
        ++brokenTransfers_;
        return true;
    }
    colourPass_ = n[0];
    incoming_ = Transfer{n[2] + n[4], n[3], n[4], n[5], {}, true};
    colourDecoder_ = std::make_unique<ColorLayerDecoder>(static_cast<std::size_t>(n[4]) * n[5]);
    phase_ = Phase::ColourData;
    return true;
}

void LptPrinter::startBlack(const std::string& command) {
    const std::vector<int> n = lptNumbers(command, 2);  // P D 2 bytes lines 1
    if (n.size() != 6 || n[2] != 2 || !plausible(n[4], n[3] * 8)) {
        ++brokenTransfers_;
        return;
    }
    pendingBlackHeader_ = Transfer{n[0] + n[4], n[1], n[4], n[3], {}, true};
}

std::size_t LptPrinter::transferBytes(ByteView bytes) {
    switch (phase_) {
        case Phase::ColourData: {
            if (colourDecoder_->complete()) {
                phase_ = Phase::ColourEnd;
                return 0;
            }
            return colourDecoder_->feed(bytes);
        }
        case Phase::ColourEnd:
            phase_ = Phase::Command;
            if (bytes[0] != kCr) {
                // Not the end the header announced: the rest is commands.
                ++brokenTransfers_;
                return 0;
            }
            finishColour();
            return 1;
        case Phase::BlackData: {
            const std::size_t used = blackDecoder_->feed(bytes);
            if (blackDecoder_->ended()) {
                finishBlack();
                phase_ = Phase::Command;
            }
            return used;
        }
        default:
            return 0;
    }
}

void LptPrinter::finishColour() {
    ++colourTransfers_;
    if (colourDecoder_->overran()) ++brokenTransfers_;
    incoming_.data = colourDecoder_->dots();
    if (colourPass_ >= 0 && colourPass_ < 3)
        colourLayers_[static_cast<std::size_t>(colourPass_)] = incoming_;
    colourDecoder_.reset();
}

void LptPrinter::finishBlack() {
    ++blackTransfers_;
    const Bytes& data = blackDecoder_->bytes();
    const std::size_t announced = static_cast<std::size_t>(incoming_.lines) * incoming_.width;
    if (!blackDecoder_->intact() || data.size() < announced) ++brokenTransfers_;
    incoming_.data = data;
    blackLayer_ = incoming_;
    blackDecoder_.reset();
}

void LptPrinter::print(const std::string& command) {
    if (command.rfind("IV", 0) == 0) {
        ++varnished_;
        return;
    }
    if (command.rfind("IS ", 0) == 0) {
        const std::vector<int> n = lptNumbers(command, 3);
        if (n.size() != 1 || n[0] < 0 || n[0] > 2) return;
        Transfer& t = colourLayers_[static_cast<std::size_t>(n[0])];
        if (t.present) face_.colour(n[0], t.end, t.firstDot, t.lines, t.width, t.data);
        t = Transfer{};
        return;
    }
    ++printed_;
    const Transfer& t = blackLayer_;
    if (t.present) face_.black(t.end, t.firstDot, t.lines, t.width, t.data, false);
    blackLayer_ = Transfer{};
    saveFace();
    face_.clear();
}

void LptPrinter::saveFace() {
    if (faceFolder_.empty()) return;
    lastPng_ = nextFaceFile(faceFolder_, "lpt", printed_).string();
    face_.save(lastPng_);
}

}  // namespace devsim
