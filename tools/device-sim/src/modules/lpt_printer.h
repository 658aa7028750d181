// A ticket printer on the parallel port's raw channel, reached through a
// pseudo-terminal or FIFO: the host writes ESC <command text> CR, the
// printer answers with a decimal number and CR.
//
//   "KE"            error status: "0", "8004" busy, "n text" printer error,
//                   "8104" after "V_20" without memory extension,
//                   "1504 digits" right after "KX" (a barcode read)
//   "KA n"          value n: 1 print strobe, 2 erase strobe, 3 head
//                   resistance, 4 head temperature, 5/6 MM strobes,
//                   13 trays, 14 preheating time-out
//   "KP" / "KP 1"   "1604 a b" ticket position / "1604 in-position"
//   "KU 1"          "2304 property"
//   "KV n" / "?D"   firmware version texts
//   "KS", "KO n", "KH n"   one answer each ("1", "0", "0")
//   "KT"            head resistances, 16 raw bytes
//   "ZR" / "."      hand the channel to the reader / back (also clears errors)
//   everything else (drawing, printing, transport) is recorded and answered
//   through the error status.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "bytes.h"

namespace devsim {

class LptPrinter {
  public:
    // The bytes a host wrote; returns the bytes to send back.
    Bytes consume(ByteView bytes);

    // Scripting: the next `count` status answers say busy; the next status
    // answer reports printer error `number` with `text`.
    void setBusy(int count) { busy_ = count; }
    void setError(int number, const std::string& text);
    void setValue(int index, int value);
    void setBarcode(const std::string& digits) { barcode_ = digits; }

    const std::vector<std::string>& commands() const { return commands_; }
    std::vector<std::string> show() const;
    void reset();

  private:
    std::string answer(const std::string& command);
    std::string status();

    Bytes partial_;
    std::vector<std::string> commands_;
    int busy_ = 0;
    std::deque<std::string> errors_;
    int values_[16] = {0, 100, 100, 812, 61, 100, 100, 0, 0, 0, 0, 0, 0, 2, 30, 0};
    bool inPosition_ = false;
    bool readerOn_ = false;
    bool memoryCheck_ = false;
    bool barcodePending_ = false;
    std::string barcode_ = "4006381333931";
    int printed_ = 0;
};

}  // namespace devsim
