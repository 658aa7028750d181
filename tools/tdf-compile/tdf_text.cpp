/*
 * Turns the readable mask-table source into a Table and lays it out as an image of 16-bit
 * little-endian words, and reads such an image back into a Table and then source text. parseSource
 * gives each line to splitWords and each non-empty word list to statement, which edits the Table
 * being built. `reserved` and `var` attach to the last mask, so a `mask` line must come before
 * them. Once every line is read, masksFitTheImage checks each mask's bit total. toImage and
 * fromImage share one layout: an 88-byte header (four words and twenty position/width pairs), then
 * per mask a 22-byte record followed by 6 bytes per variable.
 */
#include "tdf_text.h"

#include <cstdio>
#include <sstream>

#include "common/command_line.h"

namespace tdfc {

namespace {

// Limits of the format, as the device library checks them.
constexpr int kImageBits = 2048;   // a track image holds at most 256 bytes
// The highest position `field` accepts is kFieldLimit - kFieldWidthLimit = 2024, so the position
// plus the widest field (16) stays within 2040.
constexpr int kFieldLimit = 2040;  // mask-number field: position + 16 at most
constexpr int kFieldWidthLimit = 16;
// kFixedDimension is indexed directly by type, so it has kTypeCount + 1 entries and slot 0 is
// unused.
constexpr int kTypeCount = 7;  // variable types 1..7
// Types 3, 4 and 5 (date, time, date and time) have a fixed dimension.
constexpr int kFixedDimension[kTypeCount + 1] = {0, 0, 0, 13, 11, 24, 0, 0};

// *out is written only on success, so a failed parse leaves the caller's value as it was.
bool parseNumber(const std::string& word, int lo, int hi, int* out) {
    const auto value = common::ParseInteger(word, lo, hi);
    if (!value) return false;
    *out = int(*value);
    return true;
}

// Splits a line into words; a quoted word keeps its blanks and escapes.
bool splitWords(const std::string& line, std::vector<std::string>* words, std::string* why) {
    // Blanks, tabs and carriage returns separate words. A `#` ends the line, even right after a
    // bare word, but not inside quotes.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string w;
            ++i;
            for (;; ++i) {
                if (i >= line.size()) return (*why = "unterminated name", false);
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    w += line[i];
                    continue;
                }
                if (++i >= line.size()) return (*why = "unterminated escape", false);
                if (line[i] == 'x') {
                    int v = 0;
                    // Needs two characters after the `x`; they are parsed as "0xHH", so `\xC4`
                    // gives byte 196 and a non-hex pair fails.
                    if (i + 2 >= line.size() ||
                        !parseNumber("0x" + line.substr(i + 1, 2), 0, 255, &v))
                        return (*why = "bad \\x escape", false);
                    w += char(v);
                    // i is left on the second hex digit, and the loop's ++i steps past it.
                    i += 2;
                } else if (line[i] == '"' || line[i] == '\\') {
                    w += line[i];
                } else {
                    return (*why = "unknown escape", false);
                }
            }
            // Steps past the closing quote.
            ++i;
            // The leading \x01 lets `mask` tell a quoted name from a bare word, and substr(1)
            // strips it again.
            words->push_back("\x01" + w);  // marks a quoted word
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#' &&
                   line[i] != '\r')
                ++i;
            words->push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// The caller passes only non-empty word lists, so w[0] exists. The num helper sets why on a bad or
// missing word.
bool statement(const std::vector<std::string>& w, Table* t, std::string* why) {
    const std::string& kw = w[0];
    const size_t n = w.size();
    auto num = [&](size_t i, int lo, int hi, int* out) {
        if (i >= n || !parseNumber(w[i], lo, hi, out))
            return (*why = "bad or missing number in `" + kw + "`", false);
        return true;
    };
    if (kw == "header") {
        // Header words accept -32768..65535, so either a signed or an unsigned 16-bit reading fits
        // one word.
        if (n != 4) return (*why = "header takes three numbers", false);
        return num(1, -32768, 65535, &t->tag) && num(2, -32768, 65535, &t->word2) &&
               num(3, -32768, 65535, &t->word4);
    }
    if (kw == "field") {
        int pos = 0, width = 0;
        if (n != 3 || !num(1, 0, kFieldLimit - kFieldWidthLimit, &pos) ||
            !num(2, 0, kFieldWidthLimit, &width))
            return (*why = "field takes a position 0.." +
                           std::to_string(kFieldLimit - kFieldWidthLimit) + " and a width 0.." +
                           std::to_string(kFieldWidthLimit),
                    false);
        // `field` overwrites all twenty pairs, so any `pair` lines must come after it or they are
        // lost.
        for (auto& p : t->pairs) p[0] = pos, p[1] = width;
        return true;
    }
    if (kw == "pair") {
        int i = 0;
        // Pair 0 can be set only through `field`. Its width is the one masksFitTheImage counts.
        if (n != 4 || !num(1, 1, 19, &i))
            return (*why = "pair takes an index 1..19 and two numbers", false);
        return num(2, -32768, 65535, &t->pairs[i][0]) && num(3, -32768, 65535, &t->pairs[i][1]);
    }
    if (kw == "mask") {
        Mask m;
        // The name must be the quoted word, recognised by its \x01 marker.
        if (n != 3 || w[2].empty() || w[2][0] != '\x01')
            return (*why = "mask takes a number and a quoted name", false);
        if (!num(1, -32768, 32767, &m.number)) return false;
        m.name = w[2].substr(1);
        if (m.name.size() > 16) return (*why = "mask name longer than 16 bytes", false);
        t->masks.push_back(std::move(m));
        return true;
    }
    if (kw != "reserved" && kw != "var") return (*why = "unknown statement `" + kw + "`", false);
    if (t->masks.empty()) return (*why = "`" + kw + "` outside a mask", false);
    Mask& m = t->masks.back();
    // A `reserved` line with the wrong word count returns false without a reason, and parseSource
    // then reports "bad statement".
    if (kw == "reserved") return n == 2 && num(1, -32768, 65535, &m.reserved);
    if (kw == "var") {
        // The type starts at 1, so `var N BITS` with no type stores type 1.
        Var v{0, 0, 1};
        if (n < 3 || n > 4) return (*why = "var takes a number, bits and an optional type", false);
        if (!num(1, -32768, 32767, &v.number)) return false;
        if (!parseNumber(w[2], 1, kImageBits, &v.bits))
            return (*why = "var: bits must be 1.." + std::to_string(kImageBits), false);
        if (n == 4 && !parseNumber(w[3], 1, kTypeCount, &v.type))
            return (*why = "var: type must be 1.." + std::to_string(kTypeCount), false);
        // Only types 3, 4 and 5 have a nonzero entry. For example, `var 1 12 3` fails because type
        // 3 takes 13 bits.
        if (kFixedDimension[v.type] && v.bits != kFixedDimension[v.type])
            return (*why = "var: type " + std::to_string(v.type) + " takes " +
                           std::to_string(kFixedDimension[v.type]) + " bits",
                    false);
        // The variable count is stored in one signed 16-bit word of the mask record.
        if (m.vars.size() >= 32767) return (*why = "too many variables", false);
        m.vars.push_back(v);
        return true;
    }
    return (*why = "unknown statement `" + kw + "`", false);
}

// Low byte first. -1 and 65535 both become FF FF, which is why both signed and unsigned ranges are
// accepted.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
// Reads a little-endian word as signed, so FF FF comes back as -1.
int get16(const std::vector<uint8_t>& in, size_t at) {
    return int16_t(uint16_t(in[at] | (in[at + 1] << 8)));
}

// Escapes `"` and `\`, and any byte below 0x20 or from 0x7F up as \xHH, using the forms splitWords
// reads. For example, byte 0xC4 becomes \xC4.
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (unsigned char c : name) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\x%02X", c);
            q += esc;
        } else {
            q += char(c);
        }
    }
    return q + "\"";
}

}  // namespace

namespace {

// A mask's variables and the mask-number field must fit one track image.
bool masksFitTheImage(const Table& t, std::string* error) {
    // Starts from the width of the mask-number field. With `field 0 6` and variables of 2000 and
    // 43 bits, the total is 6 + 2000 + 43 = 2049, which exceeds 2048.
    for (const Mask& m : t.masks) {
        int bits = t.pairs[0][1];
        for (const Var& v : m.vars) bits += v.bits;
        if (bits > kImageBits)
            return (*error = "mask " + std::to_string(m.number) + " takes " + std::to_string(bits) +
                             " bits, more than the " + std::to_string(kImageBits) +
                             " of a track image",
                    false);
    }
    return true;
}

}  // namespace

bool parseSource(const std::string& text, Table* out, std::string* error) {
    *out = Table{};
    std::istringstream in(text);
    std::string line;
    // Line numbers start at 1 and count blank and comment-only lines. Those lines give no words
    // and are skipped.
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::vector<std::string> words;
        std::string why;
        if (!splitWords(line, &words, &why) || (!words.empty() && !statement(words, out, &why))) {
            // Covers statements that fail without giving a reason.
            if (why.empty()) why = "bad statement";
            *error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    // The mask count has to fit the signed count word at offset 6.
    if (out->masks.size() > 32767) return (*error = "too many masks", false);
    return masksFitTheImage(*out, error);
}

// Header words sit at offsets 0, 2 and 4, the mask count at 6, and pair i at 8 + 4*i. Each mask is
// 16 zero-padded name bytes plus number, variable count and reserved, followed by number, bits and
// type for each variable. One mask with two variables therefore gives 88 + 22 + 12 = 122 bytes.
std::vector<uint8_t> toImage(const Table& t) {
    std::vector<uint8_t> out;
    put16(out, t.tag);
    put16(out, t.word2);
    put16(out, t.word4);
    put16(out, int(t.masks.size()));
    for (const auto& p : t.pairs) put16(out, p[0]), put16(out, p[1]);
    for (const auto& m : t.masks) {
        for (size_t i = 0; i < 16; ++i) out.push_back(i < m.name.size() ? uint8_t(m.name[i]) : 0);
        put16(out, m.number);
        put16(out, int(m.vars.size()));
        put16(out, m.reserved);
        for (const auto& v : m.vars) put16(out, v.number), put16(out, v.bits), put16(out, v.type);
    }
    return out;
}

bool fromImage(const std::vector<uint8_t>& in, Table* out, std::string* error) {
    *out = Table{};
    if (in.size() < 88) return (*error = "shorter than the 88-byte header", false);
    // The tag is masked back to 0..65535, so a tag written as 0xFFFF dumps as 0xFFFF rather than
    // -1.
    out->tag = get16(in, 0) & 0xFFFF;
    out->word2 = get16(in, 2);
    out->word4 = get16(in, 4);
    // The count is read signed, so a word of 0x8000 or more reads as negative and is refused.
    const int count = get16(in, 6);
    if (count < 0) return (*error = "negative number of masks", false);
    for (size_t i = 0; i < 20; ++i) {
        out->pairs[i][0] = get16(in, 8 + 4 * i);
        out->pairs[i][1] = get16(in, 10 + 4 * i);
    }
    size_t at = 88;
    for (int k = 0; k < count; ++k) {
        // at never exceeds in.size(), because each step was checked against the remaining size, so
        // this subtraction cannot wrap.
        if (in.size() - at < 22)
            return (*error = "mask " + std::to_string(k) + " runs past the end", false);
        Mask m;
        const char* name = reinterpret_cast<const char*>(&in[at]);
        size_t len = 16;  // up to the last nonzero byte: inner zeros survive a dump
        while (len > 0 && name[len - 1] == 0) --len;
        m.name.assign(name, len);
        m.number = get16(in, at + 16);
        const int vars = get16(in, at + 18);
        m.reserved = get16(in, at + 20);
        // The variable records must fit what remains after the 22-byte mask record.
        if (vars < 0 || in.size() - at - 22 < size_t(vars) * 6)
            return (*error = "variables of mask " + std::to_string(k) + " run past the end", false);
        for (int v = 0; v < vars; ++v) {
            const size_t e = at + 22 + size_t(v) * 6;
            m.vars.push_back({get16(in, e), get16(in, e + 2), get16(in, e + 4)});
        }
        at += 22 + size_t(vars) * 6;
        out->masks.push_back(std::move(m));
    }
    // Every byte must belong to a mask, so padded files are refused as well as short ones.
    if (at != in.size())
        return (*error = std::to_string(in.size() - at) + " bytes after the last mask", false);
    return true;
}

std::string toSource(const Table& t) {
    std::ostringstream s;
    char buf[64];
    // The tag is printed as hexadecimal and the other two words in decimal.
    snprintf(buf, sizeof buf, "header 0x%04X %d %d\n", t.tag & 0xFFFF, t.word2, t.word4);
    s << buf << "field " << t.pairs[0][0] << " " << t.pairs[0][1] << "\n";
    // Only pairs that differ from pair 0 get a `pair` line, since `field` already gives every pair
    // pair 0's values.
    for (int i = 1; i < 20; ++i)
        if (t.pairs[i][0] != t.pairs[0][0] || t.pairs[i][1] != t.pairs[0][1])
            s << "pair " << i << " " << t.pairs[i][0] << " " << t.pairs[i][1] << "\n";
    for (const auto& m : t.masks) {
        s << "\nmask " << m.number << " " << quoted(m.name) << "\n";
        // A reserved value of 0 and a type of 1 are the parser's defaults, so they are left out.
        if (m.reserved) s << "  reserved " << m.reserved << "\n";
        for (const auto& v : m.vars) {
            s << "  var " << v.number << " " << v.bits;
            if (v.type != 1) s << " " << v.type;
            s << "\n";
        }
    }
    return s.str();
}

}  // namespace tdfc
