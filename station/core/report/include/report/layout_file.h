// The readable layout file of a report, "Datenreport.fr3" for the sales
// report (format: docs/report-layout.md). A file of that name in the
// station's folder replaces the built-in layout.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "report/report_layout.h"

namespace mirandol::report {

inline constexpr char kLayoutFileName[] = "Datenreport.fr3";

struct LayoutError {
    int line = 0;  // 1-based; 0 when the error belongs to no line
    std::string message;
};

// A sales-report layout from the text of a layout file.
std::variant<ReportLayout, LayoutError> ParseReportLayout(std::string_view text);

// The built-in layout, as its layout file text and parsed.
std::string_view BuiltinLayoutText();
const ReportLayout& BuiltinLayout();

struct LoadedLayout {
    ReportLayout layout;
    bool fromFile = false;
    // For the operator when the station's file could not be used and the
    // built-in layout stands in; empty otherwise.
    std::string problem;
};

// The layout file of `folder` when there is one and it reads without error,
// else the built-in layout.
LoadedLayout LoadReportLayout(const std::filesystem::path& folder);

}  // namespace mirandol::report
