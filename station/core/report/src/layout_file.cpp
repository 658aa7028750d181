/*
 * Chooses the sales-report layout. It uses the station folder's layout file when that file exists,
 * reads and parses. Otherwise it uses the built-in layout text, parsed only once, with a German
 * note telling the operator why the built-in layout was used.
 */
#include <fstream>
#include <iterator>

#include "report/layout_file.h"

namespace mirandol::report {

extern const std::string_view kBuiltinLayoutText;

namespace {

std::string fallbackNote(const std::filesystem::path& file, const std::string& what) {
    return "Die Report-Vorlage " + file.string() + " kann nicht verwendet werden: " + what +
           "\nDer Report wird mit der eingebauten Vorlage erstellt.";
}

}  // namespace

std::string_view BuiltinLayoutText() {
    return kBuiltinLayoutText;
}

const ReportLayout& BuiltinLayout() {
    // Checked by the tests; a broken built-in layout would be a build error.
    static const ReportLayout layout =
        std::get<ReportLayout>(ParseReportLayout(kBuiltinLayoutText));
    return layout;
}

LoadedLayout LoadReportLayout(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kLayoutFileName;
    std::error_code ec;
    // No file, or an existence check that fails, means the built-in layout with no note at all.
    if (!std::filesystem::exists(file, ec)) return {BuiltinLayout()};
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // A folder bearing the file's name counts as unreadable too.
    if (!in.is_open() || in.bad() || std::filesystem::is_directory(file, ec))
        return {BuiltinLayout(), false, fallbackNote(file, "die Datei ist nicht lesbar.")};
    auto parsed = ParseReportLayout(text);
    if (auto* error = std::get_if<LayoutError>(&parsed)) {
        const std::string where =
            error->line > 0 ? "Zeile " + std::to_string(error->line) + ": " : "";
        return {BuiltinLayout(), false, fallbackNote(file, where + error->message + ".")};
    }
    return {std::move(std::get<ReportLayout>(parsed)), true, {}};
}

}  // namespace mirandol::report
