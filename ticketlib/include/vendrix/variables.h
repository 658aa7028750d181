// Ticket variables: numbered values of four types that placeholders print
// and that coding writes to the carrier.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>

#include "vendrix/mask_file.h"

// Variable types.
enum DataTypes : char {
    kVarInteger = 'I',
    kVarFloat = 'F',
    kVarText = 'S',
    kVarDate = 'D',
    kVarMissing = ' ',  // lookup: no such variable
    kVarUnknown = '?',  // lookup: carrier value not known yet
};

struct VAR_ENTRY {
    int32_t number = 0;
    char type = kVarInteger;
    int32_t i = 0;
    double f = 0.0;
    std::string s;  // stored escaped
    int64_t t = 0;  // seconds since 1970
};

// Answer of a variable lookup: the type and the value slot of that type.
struct BEL_ENTRY {
    char type;
    const void* value;
};

// System variables filled before printing and coding.
enum : int32_t {
    kSysNow = 20000,
    kSysTicketTime = 20001,
    kSysComputer = 20002,
    kSysUser = 20003,
    kSysCounter = 20004,
    kSysSerialLow = 20005,
    kSysCheckDigit = 20006,
    kSysSerial64 = 20007,
    kSysLuhnDigit = 20008,
    kSysChipId = 20009,
};

inline bool IsCarrierVariable(int32_t number) {
    return number >= kSysSerialLow && number <= kSysChipId;
}

// Texts longer than this are stored as "OVERFLOW".
constexpr std::size_t kMaxVariableText = 3000;

// Escapes the characters that delimit placeholders ('~', '#', '|') and the
// escape byte 0x05 itself: each becomes 0x05 followed by its code minus 1.
VX_CLASS_API std::string EscapeText(std::string_view text);
// Reverses EscapeText in place (0x05 followed by c gives c + 1).
VX_CLASS_API std::string UnescapeText(std::string_view text);

// The variables of one ticket, found by number.
class VX_CLASS_API TicketVariables {
  public:
    void SetInteger(int32_t number, int32_t value);
    void SetFloat(int32_t number, double value);
    void SetText(int32_t number, std::string_view text);  // escapes
    void SetDate(int32_t number, int64_t seconds);
    void Clear() { vars_.clear(); }

    const VAR_ENTRY* Find(int32_t number) const;
    std::size_t Count() const { return vars_.size(); }

    // Text form: 'I' decimal, 'F' "%f", 'D' "%d%m%Y %H%M%S", 'S' as stored
    // (still escaped); empty for an unknown number.
    std::string TextForm(int32_t number) const;

  private:
    VAR_ENTRY& Entry(int32_t number, char type);
    std::map<int32_t, VAR_ENTRY> vars_;
};
