// Parsing and in-place editing of profile file text.
#include <algorithm>

#include "common/profile.h"

namespace common {

namespace {

// Only space and tab count as blanks.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view unquote(std::string_view s) {
    // One pair of the same quote at both ends, double or single: "'x\"" and a lone quote stay as
    // they are.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

// After trimming, "[" starts a section header (its name runs to the first "]", or to the end
// without one). An empty line or ";" is kept as Other. Anything else is a key, named by the text
// before the first "=": "  Device External Antenna = 1 " gives the name "Device External Antenna"
// and the value "1".
ProfileDocument::Line ProfileDocument::parseLine(std::string raw) {
    Line line;
    const std::string_view body = trim(raw);
    if (!body.empty() && body.front() == '[') {
        const std::size_t close = body.find(']');
        line.kind = Kind::Section;
        // The length close - 1 counts from just after "[", so "[Optionen] ;x" gives "Optionen" and
        // "[]" gives an empty name.
        line.name = trim(
            body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!body.empty() && body.front() != ';') {
        const std::size_t eq = body.find('=');
        line.kind = Kind::Key;
        line.name = trim(body.substr(0, eq));
        // Without "=" the value stays empty.
        if (eq != std::string_view::npos) line.value = unquote(trim(body.substr(eq + 1)));
        if (line.name.empty()) line.kind = Kind::Other;  // "=x" names no key
    }
    line.raw = std::move(raw);
    return line;
}

ProfileDocument ProfileDocument::fromText(std::string_view text) {
    ProfileDocument doc;
    // A byte-order mark (editors put one before UTF-8 text) would hide the
    // first section header; it is set aside and written back.
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom_ = true;
        text.remove_prefix(kBom.size());
    }
    const std::size_t firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos)
        doc.eol_ = (firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    // An empty text counts as ending with a line break.
    doc.finalEol_ = text.empty() || text.back() == '\n';
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        doc.lines_.push_back(parseLine(std::string(raw)));
        // A text ending in "\n" gives no empty last line, since the loop stops at the end:
        // "a\nb\n" gives two lines and finalEol_ true.
        pos = end + 1;
    }
    return doc;
}

std::string ProfileDocument::text() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].raw;
        // Every line but the last gets a break; the last gets one only when the file had one.
        if (i + 1 < lines_.size() || finalEol_) out += eol_;
    }
    return out;
}

std::optional<ProfileDocument::Range> ProfileDocument::findSection(std::string_view section) const {
    section = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first header of that name wins, and the range ends at the next header of any name or
        // at the end. Lines under a later duplicate header are never reached by value, write or
        // the removals.
        if (lines_[i].kind != Kind::Section || !profileNameEquals(lines_[i].name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
        return Range{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::findKey(const Range& range,
                                                    std::string_view key) const {
    for (std::size_t i = range.begin; i < range.end; ++i) {
        // The first matching key in the range wins.
        if (lines_[i].kind == Kind::Key && profileNameEquals(lines_[i].name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileDocument::value(std::string_view section,
                                                  std::string_view key) const {
    const auto range = findSection(section);
    if (!range) return std::nullopt;
    // The key is trimmed here; findSection trims the section itself.
    const auto at = findKey(*range, trim(key));
    if (!at) return std::nullopt;
    return lines_[*at].value;
}

std::string ProfileDocument::readString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const {
    auto found = value(section, key);
    return found ? std::move(*found) : std::string(fallback);
}

std::int32_t ProfileDocument::readInt(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    const auto found = value(section, key);
    // A key that is present but empty gives the fallback through profileInt, as a missing key
    // does.
    return found ? profileInt(*found, fallback) : fallback;
}

namespace {

// A line break inside a name or value would start a line of its own and so
// forge a key or section; it is written as a blank.
std::string oneLine(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

}  // namespace

void ProfileDocument::write(std::string_view sectionText, std::string_view keyText,
                            std::string_view valueText) {
    // Line breaks become blanks before trimming, so "\nx" and "x" name the same key.
    const std::string sectionLine = oneLine(sectionText);
    const std::string keyLine = oneLine(keyText);
    const std::string value = oneLine(valueText);
    const std::string_view section = trim(sectionLine);
    const std::string_view key = trim(keyLine);
    auto range = findSection(section);
    if (!range) {
        // A file without a final line break gets one before the new section.
        finalEol_ = true;
        // The new header goes at the end of the file with an empty range right after it, so the
        // key is appended just below it.
        lines_.push_back(parseLine("[" + std::string(section) + "]"));
        range = Range{lines_.size() - 1, lines_.size(), lines_.size()};
    }
    if (const auto at = findKey(*range, key)) {
        // Keep the key as spelled in the file; only the value changes.
        lines_[*at] = parseLine(lines_[*at].name + "=" + std::string(value));
        return;
    }
    // After the section's last non-blank line, so blank lines that separate
    // it from the next section stay where they are.
    std::size_t insertAt = range->begin;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        // Comment lines count as non-blank, so a new key goes after a section's last comment.
        // Example: header at 0, then "a=1", "" and "[Next]" gives the range 1..3 and insertAt 2,
        // before the blank line.
        if (!trim(lines_[i].raw).empty()) insertAt = i + 1;
    }
    // Appending after the last line gives that line a line break.
    if (insertAt == lines_.size()) finalEol_ = true;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  parseLine(std::string(key) + "=" + std::string(value)));
}

void ProfileDocument::writeInt(std::string_view section, std::string_view key, std::int64_t value) {
    // Written as decimal text.
    write(section, key, std::to_string(value));
}

bool ProfileDocument::removeKey(std::string_view section, std::string_view key) {
    const auto range = findSection(section);
    if (!range) return false;
    const auto at = findKey(*range, trim(key));
    if (!at) return false;
    // Only the first matching line goes; a duplicate key later in the section stays and becomes
    // the one that is read.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

bool ProfileDocument::removeSection(std::string_view section) {
    const auto range = findSection(section);
    if (!range) return false;
    // Header and body of the first section of that name go, including comments that stand just
    // before the next header.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

bool ProfileDocument::hasSection(std::string_view section) const {
    return findSection(trim(section)).has_value();
}

std::vector<std::string> ProfileDocument::sections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        // Duplicates are found by a linear search without regard to case; the first spelling met
        // is kept.
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return profileNameEquals(n, line.name);
        });
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> ProfileDocument::keys(std::string_view section) const {
    std::vector<std::string> names;
    // Only the first section of that name is listed.
    const auto range = findSection(trim(section));
    if (!range) return names;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key) continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return profileNameEquals(n, line.name);
        });
        if (!seen) names.push_back(line.name);
    }
    return names;
}

}  // namespace common
