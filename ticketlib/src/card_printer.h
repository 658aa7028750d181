// Card printers that take, eject and move their cards on a raw port of
// their own, standing in for the printer maker's library (its four calls:
// get a handle, send a command, eject, move to print-ready). The face is
// printed through the print system like an office printer's.
//
// On the raw port (ESC, the command, CR):
//   "MS"  take a card into the printer       "ME"  eject the card
//   "MR"  move the card to print-ready       "MM n [1]"  move by n steps
//
// A raw port is named "LPTn" or "COMn" (opened through the device library,
// so that its port map applies) or by a file path (a device node).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vendrix {

// One opening of a raw port, closed with the object.
class RawPort {
  public:
    static std::unique_ptr<RawPort> Open(const std::string& name);
    ~RawPort();
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    bool Write(std::string_view bytes);

  private:
    RawPort(int32_t comm, int fd) : comm_(comm), fd_(fd) {}
    int32_t comm_;  // device-library handle, or -1
    int fd_;        // file descriptor, or -1
};

class CardPrinter {
  public:
    // The card printer's handle (the maker's "get handle"): none when its
    // raw port cannot be opened.
    static std::unique_ptr<CardPrinter> Attach(const std::string& printerName,
                                               const std::string& rawPort);

    const std::string& printerName() const { return printerName_; }
    // The kind of printer behind the handle: always a raw-port printer here.
    int32_t printerType() const { return 1; }

    // Each answers true on success; `error` gets 0 or the failure's errno.
    bool SendCommand(std::string_view command, int32_t* error) const;
    bool EjectCard(int32_t* error) const;
    bool MovePrintReady(int32_t* error) const;

  private:
    CardPrinter(std::string printerName, std::string rawPort)
        : printerName_(std::move(printerName)), rawPort_(std::move(rawPort)) {}

    std::string printerName_;
    std::string rawPort_;
};

}  // namespace vendrix
