// TCP connection with its receive thread.
#pragma once

#include <memory>

#include "port/transport.h"

namespace zr {

// Connects to the IPv4 address (host order) and port; *error gets -8 when
// no socket can be created, -5 when the peer cannot be reached.
std::unique_ptr<Transport> openTcp(uint32_t address, uint16_t port, int32_t* error);

}  // namespace zr
