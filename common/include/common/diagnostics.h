// Diagnostic notes of the shared layers (a settings file ignored, and the
// like): texts for whoever keeps a log. Without a handler they go to
// standard error. The station routes them into its log.
#pragma once

#include <functional>
#include <string_view>

namespace common {

using DiagnosticHandler = std::function<void(std::string_view text)>;

// Installs `handler` (none: back to standard error); returns the previous one.
DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler);
void Diagnose(std::string_view text);

}  // namespace common
