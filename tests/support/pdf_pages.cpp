/*
 * Runs the poppler and zbar command-line tools through runProgram and turns their results into
 * what a test checks: a rendered page becomes a PNG beside its PDF, and zbarimg's output becomes
 * one text per line.
 */
#include "testsupport/pdf_pages.h"

#include "testsupport/child_process.h"

namespace testsupport {

namespace fs = std::filesystem;

std::optional<fs::path> RenderPdfPage(const fs::path& pdf, int page, int dpi) {
    // For /tmp/x/ticket.pdf and page 2 the prefix is /tmp/x/ticket-page2; with -singlefile
    // pdftoppm writes /tmp/x/ticket-page2.png, without a page number.
    const fs::path prefix =
        pdf.parent_path() / (pdf.stem().string() + "-page" + std::to_string(page));
    const auto run =
        runProgram("/usr/bin/pdftoppm",
                   {"-f", std::to_string(page), "-l", std::to_string(page), "-r",
                    std::to_string(dpi), "-png", "-singlefile", pdf.string(), prefix.string()});
    fs::path png = prefix;
    png += ".png";
    if (run.status != 0 || !fs::exists(png)) return std::nullopt;
    return png;
}

std::vector<std::string> DecodeBarcodes(const fs::path& picture) {
    const auto run = runProgram(
        "/usr/bin/zbarimg", {"--nodbus", "-q", "--raw", "-Si25.min-length=4", picture.string()});
    std::vector<std::string> texts;
    std::size_t start = 0;
    const std::string& out = run.output;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        // Empty lines, such as the one after a trailing newline, give no text.
        if (end > start) texts.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

}  // namespace testsupport
