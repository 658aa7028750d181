// What a PDF shows, as the poppler tools see it: the text of each page, the
// boxes of its words, and a page as a picture.
#pragma once

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace mirandol::report::testing {

// pdftotext -layout, one string per page.
std::vector<std::string> PdfPagesText(const std::filesystem::path& pdf);

struct WordBox {
    int page = 0;  // 1-based
    std::string word;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the top left corner
};
// pdftotext -bbox: every word with its box.
std::vector<WordBox> PdfWords(const std::filesystem::path& pdf);

// pdftoppm: page `page` at `dpi` dots per inch.
QImage PdfPageImage(const std::filesystem::path& pdf, int page, int dpi);

// Counts the pixels inside a word's box that are clearly red and clearly
// dark (black text), at `dpi`.
struct InkCount {
    int red = 0, dark = 0;
};
InkCount InkInBox(const QImage& page, const WordBox& box, int dpi);

}  // namespace mirandol::report::testing
