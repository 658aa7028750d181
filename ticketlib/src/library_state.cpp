#include "library_state.h"

#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace vendrix {

LibraryState& State() {
    // Objects still open when the process ends are left to the system, as
    // callers expect: the tables are never destroyed.
    static LibraryState* state = new LibraryState;
    return *state;
}

}  // namespace vendrix
