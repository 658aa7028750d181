// Looking at a printed PDF as a reader would: a page rendered by poppler's
// pdftoppm, and the barcodes on a picture as zbarimg reads them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A PDF page as a PNG next to the PDF (pdftoppm at `dpi`); none when it
// cannot be rendered.
std::optional<std::filesystem::path> RenderPdfPage(const std::filesystem::path& pdf, int page,
                                                   int dpi);
// The texts of every barcode zbarimg finds in a picture, one per symbol.
std::vector<std::string> DecodeBarcodes(const std::filesystem::path& picture);

}  // namespace testsupport
