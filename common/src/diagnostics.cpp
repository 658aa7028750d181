/*
 * Holds one process-wide diagnostic handler behind a mutex; Diagnose passes each text to it, or to
 * standard error when none is installed.
 */
#include "common/diagnostics.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace common {

namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}

DiagnosticHandler& currentHandler() {
    static DiagnosticHandler handler;
    return handler;
}

}  // namespace

DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler) {
    std::lock_guard lock(handlerMutex());
    return std::exchange(currentHandler(), std::move(handler));
}

void Diagnose(std::string_view text) {
    std::lock_guard lock(handlerMutex());
    // The lock is held while the handler runs, so a handler must not call Diagnose or
    // SetDiagnosticHandler itself.
    if (currentHandler())
        currentHandler()(text);
    else
        std::cerr << text << std::endl;
}

}  // namespace common
