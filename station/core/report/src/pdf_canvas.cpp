/*
 * Writes a PDF 1.4 file itself. Open writes the header. Between BeginPage and EndPage, each
 * drawing call appends operators to content_, and EndPage compresses them and writes the content
 * stream and its page object. Objects 1 to 4 are reserved for the catalog, page tree, resources
 * and info. Finish writes them after all pages, because only then are the page list and the fonts
 * used known; every other object takes the next number in the offsets table. write counts every
 * byte so that beginObject can record each object's offset for the xref table that Finish writes
 * last.
 */
#include "pdf_canvas.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>
#include <cctype>
#include <charconv>

#include "common/windows1252.h"
#include "font_metrics.h"
#include "painter_canvas.h"

namespace mirandol::report {

namespace {

// 72 points per inch over 25.4 mm per inch: 1 mm is about 2.835 points, so a 297 mm page is about
// 841.89 points high.
constexpr double kPointsPerMm = 72.0 / 25.4;
// offsets_ starts with kFirstFree entries, so the first content stream gets number 5.
enum : int { kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4, kFirstFree = 5 };

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The standard font of a family: serif and monospaced families by name,
// everything else (Arial first of all) Helvetica.
std::string baseFontOf(const std::string& family, bool bold, bool italic) {
    const std::string f = lower(family);
    // Families are matched by substring on the lowercased name, so any name containing "mono" maps
    // to Courier.
    if (f.find("courier") != std::string::npos || f.find("mono") != std::string::npos) {
        return std::string("Courier") + (bold && italic ? "-BoldOblique"
                                         : bold         ? "-Bold"
                                         : italic       ? "-Oblique"
                                                        : "");
    }
    // A name with both "serif" and "sans", such as "Sans Serif", falls through to Helvetica;
    // "Serif" alone gives Times.
    const bool serif = f.find("serif") != std::string::npos && f.find("sans") == std::string::npos;
    if (f.find("times") != std::string::npos || serif) {
        return bold && italic ? "Times-BoldItalic"
               : bold         ? "Times-Bold"
               : italic       ? "Times-Italic"
                              : "Times-Roman";
    }
    return std::string("Helvetica") + (bold && italic ? "-BoldOblique"
                                       : bold         ? "-Bold"
                                       : italic       ? "-Oblique"
                                                      : "");
}

// A number in the shortest fixed form of two decimals at most, and a blank.
void appendNumber(std::string& out, double value) {
    char text[32];
    // Fixed format with precision 2 rounds and always writes a point, so the trimming below can
    // never eat zeros of the whole part: 100.00 stops at "100.", then becomes "100".
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    while (end > text && end[-1] == '0') --end;  // 12.50 -> 12.5, 3.00 -> 3.
    // 0.00 trims to "0." and then to "0"; the leading digit is kept because the zero loop stops at
    // the point.
    if (end > text && end[-1] == '.') --end;
    out.append(text, end);
    out += ' ';
}

// A PDF literal string: "(", ")" and "\" escaped, controls left out.
void appendLiteral(std::string& out, std::string_view cp1252) {
    out += '(';
    for (char c : cp1252) {
        // The backslash goes before the character it escapes, so "a(b" is written as (a\(b).
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        // The cast keeps bytes of 0x80 and above, which are the upper windows-1252 characters, and
        // drops only control bytes.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    out += ')';
}

// A PDF text string for the document information: UTF-16 with its mark.
std::string infoString(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    std::string out = "<FEFF";
    char hex[8];
    for (QChar c : text) {
        // Each UTF-16 code unit becomes four hex digits; characters outside the BMP arrive as two
        // surrogate units, as PDF text strings expect.
        std::snprintf(hex, sizeof hex, "%04X", c.unicode());
        out += hex;
    }
    return out + ">";
}

}  // namespace

// Five zero offsets: entry 0 for the free head of the xref and the four reserved objects that
// Finish fills in.
PdfCanvas::PdfCanvas(const ReportLayout& layout, std::string title)
    : layout_(layout),
      title_(std::move(title)),
      offsets_(kFirstFree, 0),
      pageHeightPt_(layout.page.height * kPointsPerMm) {}

PdfCanvas::~PdfCanvas() {
    if (file_) std::fclose(file_);
}

bool PdfCanvas::Open(const std::filesystem::path& file) {
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) return false;
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // Open also fails when the header itself cannot be written.
    return !failed_;
}

void PdfCanvas::write(std::string_view bytes) {
    if (!file_ || failed_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    // Once failed_ is set, every later write is skipped, so Finish returns false whatever the
    // offsets hold.
    written_ += static_cast<long>(bytes.size());
}

void PdfCanvas::beginObject(int number) {
    // Growing on demand lets object numbers be started in any order; unreached entries stay 0.
    if (static_cast<std::size_t>(number) >= offsets_.size())
        offsets_.resize(static_cast<std::size_t>(number) + 1, 0);
    offsets_[static_cast<std::size_t>(number)] = written_;
    write(std::to_string(number) + " 0 obj\n");
}

void PdfCanvas::number(double value) {
    appendNumber(content_, value);
}

// A position in millimetres inside the margins, as points on the page.
void PdfCanvas::point(double xMm, double yMm) {
    number((layout_.page.margins[0] + xMm) * kPointsPerMm);
    // PDF's y runs up from the bottom: with margins[1] of 10 mm, y 0 on a 297 mm page is 841.89 -
    // 28.35 = 813.54 points.
    number(pageHeightPt_ - (layout_.page.margins[1] + yMm) * kPointsPerMm);
}

void PdfCanvas::colour(const Colour& c, const char* op) {
    const QColor q = ToQColor(c);
    // The operator takes components from 0 to 1; "rg" sets the fill colour, which text also uses.
    number(q.redF());
    number(q.greenF());
    number(q.blueF());
    content_ += op;
    content_ += '\n';
}

void PdfCanvas::BeginPage(int) {
    // Anything appended before the first page, or between pages, is dropped here.
    content_.clear();
}

void PdfCanvas::EndPage() {
    // The whole page is compressed in one piece, so content_ grows with every operator on the page
    // until EndPage.
    const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(content_.data()),
                                        static_cast<qsizetype>(content_.size()));
    // qCompress puts the length in front of the zlib stream.
    const std::string_view stream(packed.constData() + 4,
                                  static_cast<std::size_t>(packed.size() - 4));
    // The content stream takes the next free number and the page object the one after: 5 and 6 for
    // the first page, 7 and 8 for the second, since fonts are only numbered in Finish.
    const int contents = static_cast<int>(offsets_.size());
    beginObject(contents);
    write("<< /Length " + std::to_string(stream.size()) + " /Filter /FlateDecode >>\nstream\n");
    write(stream);
    write("\nendstream\nendobj\n");
    const int page = contents + 1;
    beginObject(page);
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(dict, layout_.page.width * kPointsPerMm);
    appendNumber(dict, pageHeightPt_);
    // Each page refers to objects 2 and 3, which exist only once Finish has run.
    write(dict + "] /Resources 3 0 R /Contents " + std::to_string(contents) + " 0 R >>\nendobj\n");
    pageObjects_.push_back(page);
    content_.clear();
}

void PdfCanvas::FillRect(const RectMm& cell, const Colour& fill) {
    colour(fill, "rg");
    // "re" takes the lower left corner, which is the cell's bottom edge (y + height) once y is
    // flipped.
    point(cell.x, cell.y + cell.height);
    number(cell.width * kPointsPerMm);
    number(cell.height * kPointsPerMm);
    content_ += "re f\n";
}

void PdfCanvas::FrameRect(const RectMm& cell, double lineWidthMm) {
    // The stroke colour and line width are set again for every frame, so earlier operators cannot
    // change them.
    content_ += "0 0 0 RG ";
    number(lineWidthMm * kPointsPerMm);
    content_ += "w ";
    point(cell.x, cell.y + cell.height);
    number(cell.width * kPointsPerMm);
    number(cell.height * kPointsPerMm);
    content_ += "re S\n";
}

const PdfCanvas::Font& PdfCanvas::fontFor(const std::string& family, bool bold, bool italic) {
    const std::string base = baseFontOf(family, bold, italic);
    auto found = fonts_.find(base);
    if (found == fonts_.end())
        found = fonts_.emplace(base, Font{"F" + std::to_string(fonts_.size() + 1), base}).first;
    return found->second;
}

void PdfCanvas::Text(const RectMm& cell, const TextObject& style, const Colour& textColour,
                     std::string_view utf8) {
    const std::string& family = style.font.empty() ? layout_.font : style.font;
    const FontMetricsPerEm& metrics =
        MetricsOf(QString::fromStdString(family), style.bold, style.italic);
    const std::string text = common::Utf8ToWindows1252Lossy(utf8);
    const double em = style.size * kMmPerPoint;
    double x = cell.x + kTextPaddingMm;
    if (style.align != Align::Left) {
        const double room = cell.width - 2 * kTextPaddingMm;
        const double width = TextWidthEm(metrics, text) * em;
        x += style.align == Align::Right ? room - width : (room - width) / 2;
    }
    // BT opens a text object, Tf sets the font and size in points, Td moves to the start of the
    // baseline, and Tj shows the string.
    content_ += "BT /";
    content_ += fontFor(family, style.bold, style.italic).resource;
    content_ += ' ';
    number(style.size);
    content_ += "Tf ";
    colour(textColour, "rg");
    point(x, CentredBaselineMm(metrics, style.size, cell.y, cell.height));
    content_ += "Td ";
    // The same windows-1252 bytes that were measured are written, so alignment matches the shown
    // text.
    appendLiteral(content_, text);
    content_ += " Tj ET\n";
}

bool PdfCanvas::Finish() {
    beginObject(kPages);
    std::string kids;
    // The page tree lists the page objects in the order EndPage wrote them.
    for (int page : pageObjects_) kids += std::to_string(page) + " 0 R ";
    write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageObjects_.size()) +
          " >>\nendobj\n");

    std::string fontRefs;
    // fonts_ is keyed by base font, so fonts are written in name order, each with the next number
    // after the last page.
    for (const auto& [base, font] : fonts_) {
        const int object = static_cast<int>(offsets_.size());
        beginObject(object);
        write("<< /Type /Font /Subtype /Type1 /BaseFont /" + base +
              " /Encoding /WinAnsiEncoding >>\nendobj\n");
        fontRefs += "/" + font.resource + " " + std::to_string(object) + " 0 R ";
    }
    // Objects 3 and 4 come after objects with higher numbers; the xref goes by number, so their
    // place in the file does not matter.
    beginObject(kResources);
    write("<< /ProcSet [/PDF /Text] /Font << " + fontRefs + ">> >>\nendobj\n");
    beginObject(kInfo);
    write("<< /Title " + infoString(title_) + " /Creator " + infoString("Norvale Mirandol") +
          " /Producer " + infoString("Norvale Mirandol") + " >>\nendobj\n");
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

    const long xref = written_;
    // The table starts at object 0, whose fixed entry heads the free list.
    write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char entry[24];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // Each xref entry is exactly 20 bytes: a ten-digit offset, the generation, "n", a space
        // and a newline.
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets_[i]);
        write(entry);
    }
    write("trailer\n<< /Size " + std::to_string(offsets_.size()) +
          " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    // Clearing file_ keeps the destructor from closing the file twice; a file that was never
    // opened makes Finish return false.
    const bool closed = file_ && std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

}  // namespace mirandol::report
