// Resolving an office printer's name to a PDF file or a system print queue.
#include "vendrix/printer_context.h"

#include <strings.h>
#include <unistd.h>

#include <QPrinterInfo>
#include <filesystem>

namespace {

// True only for a name longer than the four characters of the suffix: "a.PDF" counts, ".pdf" alone
// does not.
bool endsWithPdf(const std::string& name) {
    constexpr std::size_t n = 4;
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ".pdf") == 0;
}

// The file can be written: its folder exists and takes new files.
bool canWriteFile(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path, so the current folder is checked.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // The error_code overload makes an unreadable folder count as false instead of throwing; W_OK
    // checks the folder, not the file.
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

bool PrinterContext::IsScreen(const std::string& deviceName) {
    constexpr std::size_t kLongestPrinterName = 200;
    // Any name over 200 characters is taken for the screen, like "DISPLAY".
    return deviceName == "DISPLAY" || deviceName.size() > kLongestPrinterName;
}

std::unique_ptr<PrinterContext> PrinterContext::Create(const std::string& deviceName) {
    // Checked in order screen, PDF file, print queue; nullptr for an empty name, an unwritable PDF
    // folder or an unknown queue.
    if (deviceName.empty()) return nullptr;
    if (IsScreen(deviceName))
        return std::unique_ptr<PrinterContext>(new PrinterContext(Kind::Screen, deviceName));
    if (endsWithPdf(deviceName)) {
        if (!canWriteFile(deviceName)) return nullptr;
        return std::unique_ptr<PrinterContext>(new PrinterContext(Kind::PdfFile, deviceName));
    }
    if (QPrinterInfo::printerInfo(QString::fromStdString(deviceName)).isNull()) return nullptr;
    return std::unique_ptr<PrinterContext>(new PrinterContext(Kind::Queue, deviceName));
}
