// ZRPort's constructor and destructor see the printer backends, whose
// complete type they need.
#include "frame/records.h"

#include "printer/printer_backend.h"

namespace zr {

ZRPort::ZRPort(int32_t handle) : handle(handle) {
    selectPrinter(*this);
}
ZRPort::~ZRPort() = default;

}  // namespace zr
