// The face of one card as a raw-channel printer or an OPOS coder lays it
// down, pass by pass, kept as a picture a person can look at (PNG).
//
// The printer's frame: print lines follow each other along the card (the
// line coordinate P) and each line runs along the head (the dot
// coordinate D). A transfer names where its lines go; its first line lands
// on the highest line coordinate and the others count down, as the card
// moves past the head. The picture shows P to the right and D downwards:
// 1016 lines by 648 dots, a card at 300 dots per inch.
//
// Colour passes hold ink amounts 0..31 per dot; the black pass one bit per
// dot. In the picture a black dot is black; elsewhere each colour takes
// 8 x its amount off white: cyan from red, magenta from green, yellow from
// blue (so the amounts can be read back from the picture exactly).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "bytes.h"

namespace devsim {

class PrintedFace {
  public:
    static constexpr int kLines = 1016;
    static constexpr int kDots = 648;

    PrintedFace();
    void clear();

    // A colour pass (0 yellow, 1 magenta, 2 cyan): `lines` lines of `dots`
    // amounts each, the first at line coordinate end - 1.
    void colour(int pass, int end, int firstDot, int lines, int dots, ByteView amounts);
    // The black pass: `lines` lines of `lineBytes` packed bytes (bit 7 is
    // the first dot, a set bit prints); `inverted`: a cleared bit prints.
    void black(int end, int firstDot, int lines, int lineBytes, ByteView packed, bool inverted);

    bool blank() const { return blank_; }
    // Dots that fell outside the card.
    int clipped() const { return clipped_; }
    bool save(const std::filesystem::path& path) const;

  private:
    std::size_t at(int line, int dot) const {
        return static_cast<std::size_t>(dot) * kLines + static_cast<std::size_t>(line);
    }
    bool onCard(int line, int dot);

    std::array<std::vector<std::uint8_t>, 3> colour_;
    std::vector<std::uint8_t> black_;
    bool blank_ = true;
    int clipped_ = 0;
};

// The file of printed face `number` in `folder`: "<prefix>-NNNN.png".
std::filesystem::path nextFaceFile(const std::filesystem::path& folder, const char* prefix,
                                   int number);

}  // namespace devsim
