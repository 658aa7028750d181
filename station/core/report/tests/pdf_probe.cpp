/*
 * Runs the poppler command-line tools on a PDF and turns their output into test data: page texts
 * split at form feeds, word boxes parsed from the bbox HTML, and one page rendered to an image. A
 * tool failure is recorded as a gtest failure but does not stop the caller, which then gets empty
 * or partial results. InkInBox scales a word box from PDF points to the image's pixels and counts
 * coloured pixels inside it.
 */
#include "pdf_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "testsupport/child_process.h"
#include "testsupport/pdf_pages.h"

namespace mirandol::report::testing {

namespace fs = std::filesystem;

namespace {

// A non-zero exit status records a failure but still returns whatever output the program gave.
std::string run(const std::string& program, const std::vector<std::string>& args) {
    const auto r = testsupport::runProgram(program, args);
    EXPECT_EQ(r.status, 0) << program;
    return r.output;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<std::string> PdfPagesText(const fs::path& pdf) {
    const std::string text =
        run("/usr/bin/pdftotext", {"-layout", "-enc", "UTF-8", pdf.string(), "-"});
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each page ends in a form feed, and text after the last one is dropped, so N form feeds give
    // N pages.
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

std::vector<WordBox> PdfWords(const fs::path& pdf) {
    // The HTML file is written beside the PDF, with a fixed suffix added to its name.
    const fs::path html = pdf.string() + ".bbox.html";
    run("/usr/bin/pdftotext", {"-bbox", "-enc", "UTF-8", pdf.string(), html.string()});
    const std::string text = readFile(html);
    std::vector<WordBox> words;
    // One pattern matches either a page start or a word. A page start leaves group 1 unmatched,
    // which is how the loop tells them apart and numbers pages from 1.
    static const std::regex item(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()),
                         std::stod(m[3].str()), std::stod(m[4].str())});
    }
    return words;
}

QImage PdfPageImage(const fs::path& pdf, int page, int dpi) {
    const auto png = testsupport::RenderPdfPage(pdf, page, dpi);
    EXPECT_TRUE(png) << pdf;
    return png ? QImage(QString::fromStdString(png->string())) : QImage();
}

InkCount InkInBox(const QImage& page, const WordBox& box, int dpi) {
    // PDF boxes are in points of 1/72 inch. At 150 dpi a box from 72 to 144 points covers pixels
    // 150 to 300, both ends included.
    const double scale = dpi / 72.0;
    InkCount ink;
    for (int y = static_cast<int>(box.yMin * scale); y <= static_cast<int>(box.yMax * scale); ++y) {
        for (int x = static_cast<int>(box.xMin * scale); x <= static_cast<int>(box.xMax * scale);
             ++x) {
            // Pixels outside the image are skipped, so a box at the page edge reads only what lies
            // inside.
            if (!page.valid(x, y)) continue;
            const QColor c = page.pixelColor(x, y);
            // The red and dark thresholds do not overlap, and a pixel between them counts as
            // neither.
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110) ++ink.red;
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++ink.dark;
        }
    }
    return ink;
}

}  // namespace mirandol::report::testing
