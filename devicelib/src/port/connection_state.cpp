// The connection's constructor and destructor live with the transports,
// whose complete types they need.
#include "port/connection_state.h"

#include "port/connection.h"
#include "port/transport.h"

namespace zr {

PortConnection::PortConnection() : readFunc(builtinRead), writeFunc(builtinWrite) {}
PortConnection::~PortConnection() = default;

}  // namespace zr
