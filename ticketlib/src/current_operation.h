// The device and action that the idle callback reports for while the device
// library waits: set for the length of one carrier operation.
#pragma once

#include <cstdint>

#include "library_state.h"

namespace vendrix {

class CurrentOperation {
  public:
    CurrentOperation(CPrinterDriver* device, int32_t action) {
        State().currentDevice = device;
        State().currentAction = action;
    }
    ~CurrentOperation() {
        State().currentDevice = nullptr;
        State().currentAction = 0;
    }
    CurrentOperation(const CurrentOperation&) = delete;
    CurrentOperation& operator=(const CurrentOperation&) = delete;

    void SetAction(int32_t action) { State().currentAction = action; }
};

}  // namespace vendrix
