// Answers of parallel-port printers. The printer answers with an ASCII
// decimal number, sometimes followed by values at fixed positions, and
// ends the answer with CR:
//
//   "0"          no error
//   "8004"       busy, ask again
//   "8104"       memory extension not present
//   "1504 ddd"   barcode data from position 5
//   "1604 a b"   ticket position: values at positions 5 and 7
//   "2304 v"     printer property: value at position 5
//   "n ..."      any other n > 0: printer error n, the text is its message
#pragma once

#include <cstdint>
#include <string_view>

namespace zr::lpt {

inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kBusy = 8004;
inline constexpr int32_t kNoMemoryExtension = 8104;
inline constexpr int32_t kBarcodeAnswer = 1504;
inline constexpr int32_t kPositionAnswer = 1604;
inline constexpr int32_t kPropertyAnswer = 2304;

// Decimal conversion as the printer's numbers need it: leading blanks, an
// optional sign, digits; anything else ends the number (no digits: 0).
int32_t decimal(std::string_view text);
// The decimal number starting at `position`; 0 when the answer is shorter.
int32_t valueAt(std::string_view answer, size_t position);
// Printer error n as a result: -1000 - n, at the lowest INT32_MIN.
int32_t errorResult(int32_t number);
// A status number as a result: 0 stays 0, numbers below 1 and 8104 pass
// unchanged, any other n is errorResult(n).
int32_t statusResult(int32_t number);

}  // namespace zr::lpt
