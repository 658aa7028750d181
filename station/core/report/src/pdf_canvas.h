// The report's canvas as a PDF file of its own making, for files and for
// long reports: each text is one operator with the standard PDF fonts
// (Helvetica for Arial, Times for Times New Roman, Courier), so a year of
// sales writes in seconds. Those fonts encode windows-1252: other characters
// print as "?". The station's texts come from the guest-card server in that
// code page, so only typed filter texts can meet one. The file:
//
//   %PDF-1.4
//   1 Catalog -> 2 Pages -> page objects (each: MediaBox, Contents, Resources 3)
//   3 Resources: the fonts used, /F1 ... (Type1, WinAnsiEncoding, not embedded)
//   4 Info: Title, Creator, Producer
//   per page: its content stream (Flate), then its page object
//   the fonts, 2 and 3 at the end; xref table; trailer
//
// Coordinates are points from the page's lower left corner; the canvas
// takes millimetres inside the margins from the upper left, like the
// painter's.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report_canvas.h"

namespace mirandol::report {

class PdfCanvas : public ReportCanvas {
  public:
    PdfCanvas(const ReportLayout& layout, std::string title);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // Creates the file; false when it cannot be written.
    bool Open(const std::filesystem::path& file);
    // Writes the rest and closes the file; false when something failed.
    bool Finish();

    void BeginPage(int number) override;
    void EndPage() override;
    void FillRect(const RectMm& cell, const Colour& colour) override;
    void FrameRect(const RectMm& cell, double lineWidthMm) override;
    void Text(const RectMm& cell, const TextObject& style, const Colour& colour,
              std::string_view utf8) override;

  private:
    struct Font {
        std::string resource;  // "F1"
        std::string baseFont;  // "Helvetica-Bold"
    };

    const Font& fontFor(const std::string& family, bool bold, bool italic);
    void beginObject(int number);
    void write(std::string_view bytes);
    void number(double value);  // into the page's content
    void point(double xMm, double yMm);
    void colour(const Colour& c, const char* op);

    const ReportLayout& layout_;
    std::string title_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    long written_ = 0;
    std::vector<long> offsets_;  // of each object, by number
    std::vector<int> pageObjects_;
    std::map<std::string, Font> fonts_;  // by base font
    std::string content_;                // of the page being drawn
    double pageHeightPt_;
};

}  // namespace mirandol::report
