// ZRPort's constructor and destructor live with the transports, whose
// complete types they need.
#include "frame/records.h"
#include "port/connection.h"
#include "port/transport.h"

namespace zr {

ZRPort::ZRPort() : readFunc(builtinRead), writeFunc(builtinWrite) {}
ZRPort::~ZRPort() = default;

}  // namespace zr
