/*
 * Keeps one card face as three colour planes and one black plane, each kLines by kDots bytes laid
 * out by at() with dot as the major index, and the constructor zeroes them through clear().
 * colour() and black() lay transfers onto these planes, and onCard() counts every dot that falls
 * outside the card in clipped_. save() then turns the planes into a PNG in which a black dot
 * always hides the colour under it. nextFaceFile() gives the numbered file name for a face.
 */
#include "modules/printed_face.h"

#include <QImage>
#include <QString>

#include <cstdio>

namespace devsim {

PrintedFace::PrintedFace() {
    clear();
}

void PrintedFace::clear() {
    for (auto& plane : colour_) plane.assign(static_cast<std::size_t>(kLines) * kDots, 0);
    black_.assign(static_cast<std::size_t>(kLines) * kDots, 0);
    blank_ = true;
    clipped_ = 0;
}

bool PrintedFace::onCard(int line, int dot) {
    if (line >= 0 && line < kLines && dot >= 0 && dot < kDots) return true;
    ++clipped_;
    return false;
}

void PrintedFace::colour(int pass, int end, int firstDot, int lines, int dots, ByteView amounts) {
    if (pass < 0 || pass > 2) return;
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < dots; ++j) {
            const std::size_t from = static_cast<std::size_t>(i) * dots + j;
            if (from >= amounts.size()) return;
            const int line = end - 1 - i, dot = firstDot + j;
            if (!onCard(line, dot)) continue;
            colour_[static_cast<std::size_t>(pass)][at(line, dot)] = amounts[from] & 0x1F;
            blank_ = blank_ && amounts[from] == 0;
        }
    }
}

void PrintedFace::black(int end, int firstDot, int lines, int lineBytes, ByteView packed,
                        bool inverted) {
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < lineBytes * 8; ++j) {
            const std::size_t from = static_cast<std::size_t>(i) * lineBytes + j / 8;
            // Once the packed data runs out, the remaining dots are left unprinted rather than
            // read past the end.
            if (from >= packed.size()) return;
            const bool set = (packed[from] & (0x80 >> (j % 8))) != 0;
            if (set == inverted) continue;
            const int line = end - 1 - i, dot = firstDot + j;
            if (!onCard(line, dot)) continue;
            black_[at(line, dot)] = 1;
            blank_ = false;
        }
    }
}

bool PrintedFace::save(const std::filesystem::path& path) const {
    // The picture is kLines wide and kDots high, so each scanline is one dot coordinate running
    // across all lines.
    QImage picture(kLines, kDots, QImage::Format_RGB32);
    for (int dot = 0; dot < kDots; ++dot) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(dot));
        for (int line = 0; line < kLines; ++line) {
            const std::size_t i = at(line, dot);
            if (black_[i]) {
                row[line] = qRgb(0, 0, 0);
                continue;
            }
            // Each amount takes 8 per unit off white, so an amount of 31 gives 255 - 248 = 7 in
            // that channel.
            row[line] = qRgb(255 - 8 * colour_[2][i], 255 - 8 * colour_[1][i],
                             255 - 8 * colour_[0][i]);
        }
    }
    return picture.save(QString::fromStdString(path.string()), "PNG");
}

std::filesystem::path nextFaceFile(const std::filesystem::path& folder, const char* prefix,
                                   int number) {
    char name[48];
    // With prefix "opos" and number 7 the name is "opos-0007.png".
    std::snprintf(name, sizeof name, "%s-%04d.png", prefix, number);
    return folder / name;
}

}  // namespace devsim
