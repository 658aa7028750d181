// OPOS coders behind a serial port in OPOS mode, driven by link commands
// (binary frames). Most of their printing goes through the ZRO_ functions
// (opos.cpp); the common printer functions reach them for strobe times and
// the ticket status only.
//
//   "+" 'L'|'D' value 0   print / erase strobe time
//   "T"                   ticket status (reading device 20)
#pragma once

#include "printer/no_printer.h"

namespace zr {

class OposPrinter final : public NoPrinter {
  public:
    using NoPrinter::NoPrinter;

    PrinterKind kind() const override { return PrinterKind::Opos; }
    int32_t ticketStatus() override;
    int32_t setStrobe(Strobe which, int32_t value) override;
    int32_t strobe(Strobe which) override;
};

// The reading device with which OPOS coders eject and report tickets.
inline constexpr int32_t kOposEjectReadingDevice = 20;

}  // namespace zr
