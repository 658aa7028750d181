#include "library_state.h"

#include <algorithm>

#include <zorlink32.h>

#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace vendrix {

namespace {

LibraryState* state = nullptr;

// When the library goes, unloaded by its caller or at the end of the
// process. Zorlink32 can stay loaded (its caller loads it too): it must not
// call back into code that is gone. The tables go with the library unless
// objects are still open in them: those are left to the system, as callers
// expect, since closing them needs Zorlink32, whose own objects may already
// be gone at the end of the process.
__attribute__((destructor)) void ReleaseLibraryState() {
    if (!state) return;
    if (state->ownIdleCallback) ZR_SetIdleFunc(nullptr);
    const auto open = [](const auto& slot) { return slot != nullptr; };
    if (std::any_of(state->devices.begin(), state->devices.end(), open) ||
        std::any_of(state->tickets.begin(), state->tickets.end(), open))
        return;
    delete state;
    state = nullptr;
}

}  // namespace

LibraryState& State() {
    if (!state) state = new LibraryState;
    return *state;
}

}  // namespace vendrix
