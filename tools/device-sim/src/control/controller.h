// Control commands: one line in, some lines out, ended by "ok" or
// "error <text>". The same commands are accepted on standard input, on the
// control socket and on the control TCP port. See README.md for the list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device.h"

namespace devsim {

class Controller {
  public:
    Controller(Device& device, std::function<void()> quit);
    ControlReply execute(const std::string& line);
    // The reply as sent: its lines, then "ok" or "error <text>", each ending
    // in a newline.
    static std::string render(const ControlReply& reply);

  private:
    using Words = std::vector<std::string>;
    ControlReply help() const;
    ControlReply show() const;
    ControlReply set(const Words& w);
    ControlReply fault(const Words& w);
    ControlReply faults() const;
    ControlReply wire(bool fromHost, const Words& w) const;
    ControlReply send(const Words& w);
    ControlReply save();

    Device& device_;
    std::function<void()> quit_;
};

std::vector<std::string> splitWords(const std::string& line);

}  // namespace devsim
