// The ticket counter and the system variables of a ticket.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <zorlink32.h>

#include "common/profile.h"
#include "library_state.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace {

constexpr const char* kProfileName = "Vendrix.INI";
constexpr const char* kCounterSection = "CONST";
constexpr const char* kCounterKey = "Counter";
// Names are cut to 31 bytes, which leaves room for a terminator in a 32-byte buffer.
constexpr std::size_t kNameBuffer = 32;

// The station's folder when MIRANDOL_HOME names it, else the user's
// configuration folder.
std::filesystem::path ProfilePath() {
    // An empty MIRANDOL_HOME counts as unset, as do an empty XDG_CONFIG_HOME and an empty HOME
    // below.
    if (const char* home = std::getenv("MIRANDOL_HOME"); home && *home)
        return std::filesystem::path(home) / kProfileName;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    // For example, XDG_CONFIG_HOME=/cfg gives /cfg/mirandol/Vendrix.INI.
    return base / "mirandol" / kProfileName;
}

void StoreCounter(const std::filesystem::path& path, int32_t value) {
    std::error_code ec;
    // Errors go into `ec` and are ignored. A missing folder then only makes the write below fail
    // quietly.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The counter cannot fail: a profile that cannot be written keeps its value.
    common::writeProfileInt(path, kCounterSection, kCounterKey, value);
}

// Seconds since 1970 of a local date and time, daylight saving as the
// system decides; none when the system cannot tell.
std::optional<int64_t> LocalSeconds(std::tm tm) {
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies at that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // The value -1 is mktime's failure result, so the one second before the epoch is also treated
    // as unknown.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::string Bounded(std::string text) {
    if (text.size() > kNameBuffer - 1) text.resize(kNameBuffer - 1);
    return text;
}

std::string ComputerName() {
    char name[256] = {};
    // Passing one byte less than the buffer keeps the zeroed last byte as a terminator even if the
    // name is truncated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return Bounded(name);
}

std::string UserName() {
    passwd pw{};
    passwd* found = nullptr;
    char buf[1024];
    // The reentrant lookup is tried first. USER is used only when no password entry is found.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found)
        return Bounded(found->pw_name);
    const char* user = std::getenv("USER");
    return Bounded(user ? user : "");
}

}  // namespace

// A value of -2 increments and stores the counter, then returns the new value. Any other negative
// value only reads it. A value of 0 or more stores that value and returns the previous one. A
// counter missing from the profile reads as 1.
int32_t CTickObject::Counter(int32_t value) {
    const std::filesystem::path path = ProfilePath();
    const int32_t current = common::readProfileInt(path, kCounterSection, kCounterKey, 1);
    if (value == -2) {
        // The addition is done unsigned, so INT32_MAX wraps to INT32_MIN instead of overflowing a
        // signed value.
        const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(current) + 1u);
        StoreCounter(path, next);
        return next;
    }
    if (value < 0) return current;
    StoreCounter(path, value);
    return current;
}

int32_t CTickObject::SetData(int32_t number, const ZRTime& time) {
    // Seconds up to 60 allow a leap second. mday has only an upper bound, because smaller values
    // are lifted to 1 below.
    if (time.sec < 0 || time.sec > 60 || time.min < 0 || time.min > 59 || time.hour < 0 ||
        time.hour > 23 || time.mday > 31 || time.mon < 0 || time.mon > 11)
        return VX_E_RANGE;
    std::tm tm{};
    tm.tm_sec = time.sec;
    tm.tm_min = time.min;
    tm.tm_hour = time.hour;
    tm.tm_mday = time.mday < 1 ? 1 : time.mday;
    tm.tm_mon = time.mon;
    // Year is counted from 1900, and any year before 90 is replaced by 96.
    tm.tm_year = time.year < 90 ? 96 : time.year;
    const auto seconds = LocalSeconds(tm);
    if (!seconds) return VX_E_RANGE;
    vars_.SetDate(number, *seconds);
    return 0;
}

void CTickObject::SetSystemVariables(const ZRTime* ticketTime) {
    // The time comes from the library's clock object rather than directly from the system, and it
    // is read as local time. If the conversion fails, it stores 0.
    const common::DateTime now = vendrix::State().clock->Now();
    std::tm tm{};
    tm.tm_year = now.year - 1900;
    tm.tm_mon = now.month - 1;
    tm.tm_mday = now.day;
    tm.tm_hour = now.hour;
    tm.tm_min = now.minute;
    tm.tm_sec = now.second;
    vars_.SetDate(kSysNow, LocalSeconds(tm).value_or(0));
    if (ticketTime) {
        ZRTime t = *ticketTime;
        // For example, a ticket year of 110 becomes 118.
        if (t.year < 115) t.year += 8;  // before 2015
        // The result is ignored, so a ticket time out of range leaves kSysTicketTime as it was.
        SetData(kSysTicketTime, t);
    }
    vars_.SetText(kSysComputer, ComputerName());
    vars_.SetText(kSysUser, UserName());
    // Counter(-1) reads the counter without changing it.
    vars_.SetInteger(kSysCounter, Counter(-1));
}
