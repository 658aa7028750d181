// Ticket variables: storage, escaping and text form.
#include "vendrix/variables.h"

#include <cstdio>

namespace {

// This byte marks an escaped character inside stored text, so it must also be escaped itself.
constexpr char kEscape = 0x05;

bool needsEscape(char c) {
    return c == '~' || c == '#' || c == '|' || c == kEscape;
}

}  // namespace

std::string EscapeText(std::string_view text) {
    // Text whose length is at or above the limit is not cut short; it is stored as the literal
    // "OVERFLOW".
    if (text.size() >= kMaxVariableText) return "OVERFLOW";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (needsEscape(c)) {
            out.push_back(kEscape);
            // The marker is followed by the character minus one, so '~' (0x7E) is stored as 0x05
            // 0x7D; UnescapeText adds the one back.
            out.push_back(static_cast<char>(c - 1));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A marker in the last position has nothing after it, so it is copied through unchanged.
        if (text[i] == kEscape && i + 1 < text.size()) {
            out.push_back(static_cast<char>(text[i + 1] + 1));
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

VAR_ENTRY& TicketVariables::Entry(int32_t number, char type) {
    // operator[] creates the entry if it is missing, so a setter both adds a new variable and
    // overwrites the type of an existing one.
    VAR_ENTRY& e = vars_[number];
    e.number = number;
    e.type = type;
    return e;
}

void TicketVariables::SetInteger(int32_t number, int32_t value) {
    Entry(number, kVarInteger).i = value;
}

void TicketVariables::SetFloat(int32_t number, double value) {
    Entry(number, kVarFloat).f = value;
}

void TicketVariables::SetText(int32_t number, std::string_view text) {
    // The escaped form is what gets stored, and TextForm returns that stored form as it is.
    Entry(number, kVarText).s = EscapeText(text);
}

void TicketVariables::SetDate(int32_t number, int64_t seconds) {
    Entry(number, kVarDate).t = seconds;
}

const VAR_ENTRY* TicketVariables::Find(int32_t number) const {
    const auto it = vars_.find(number);
    return it == vars_.end() ? nullptr : &it->second;
}

std::string TicketVariables::TextForm(int32_t number) const {
    const VAR_ENTRY* e = Find(number);
    if (!e) return {};
    char buf[64];
    switch (e->type) {
        case kVarInteger:
            std::snprintf(buf, sizeof buf, "%d", e->i);
            return buf;
        case kVarFloat: {
            // "%f" of a large double needs more than any fixed buffer.
            const int n = std::snprintf(nullptr, 0, "%f", e->f);
            // n is the length without the terminator; passing s.size() + 1 below lets snprintf put
            // its terminator into the string's own trailing slot.
            std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
            std::snprintf(s.data(), s.size() + 1, "%f", e->f);
            return s;
        }
        case kVarDate: {
            const std::time_t t = static_cast<std::time_t>(e->t);
            std::tm tm{};
            // If the seconds cannot be converted to local time, the result is an empty string.
            if (!localtime_r(&t, &tm)) return {};
            // Gives day, month, year, then hour, minute, second, for example "30032020 235959" as
            // the counter test expects.
            const std::size_t n = std::strftime(buf, sizeof buf, "%d%m%Y %H%M%S", &tm);
            return std::string(buf, n);
        }
        case kVarText:
            return e->s;
    }
    // An entry with any other type letter produces an empty string.
    return {};
}
