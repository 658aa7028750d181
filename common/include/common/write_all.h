// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

namespace common {

// Writes every byte, going on after partial and interrupted writes: false
// when the descriptor takes no more (errno tells why).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace common
