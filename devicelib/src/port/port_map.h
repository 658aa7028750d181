// The port map: which Linux path stands behind COM<n>, LPT<n> and USB<n>.
//
//   # comment
//   COM1 = /dev/pts/4        serial port number 0
//   LPT1 = /dev/parport0     parallel port number 301
//   USB1 = /run/sim/usb.sock packet socket of the device simulator
//   USB2 = 1234:5678         libusb device by vendor:product
//
// Names are case-insensitive, blanks around "=" are ignored. The file is
// ZORLINK32_PORTS, else /etc/zorlink32/ports.conf, read at every open.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr {

struct PortMapEntry {
    std::string name;  // upper case, e.g. "COM1"
    std::string value;
};

std::vector<PortMapEntry> readPortMap();
std::optional<std::string> lookupPort(const std::vector<PortMapEntry>& map,
                                      const std::string& name);

}  // namespace zr
