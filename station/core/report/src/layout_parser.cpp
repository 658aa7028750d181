// Reading a layout file: one statement per line, its words separated by
// blanks, texts in double quotes ("" inside stands for one quote), "#" to the
// end of the line a comment. Errors name the line and are meant for the
// operator, hence German.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "report/layout_file.h"
#include "report/report_data.h"

namespace mirandol::report {

namespace {

struct ParseError {
    int line;
    std::string message;
};

// Keywords, names, colours and page sizes all compare through this, so "Page", "PAGE" and "page"
// count as one word.
bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted texts. Blanks, tabs and a carriage return separate them, so
// files with CRLF line ends read alike. `number` only labels the unclosed-quote error.
std::vector<Token> tokenize(std::string_view line, int number) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // "#" outside quotes ends the line; inside quotes it is kept as text.
            break;
        } else if (c == '"') {
            Token t{{}, true};
            for (++i;; ++i) {
                if (i >= line.size())
                    throw ParseError{number, "Anführungszeichen nicht geschlossen"};
                if (line[i] == '"') {
                    // A doubled quote inside a text adds one quote and goes on, e.g. "say ""hi"""
                    // reads as say "hi".
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        t.text += '"';
                        ++i;
                        continue;
                    }
                    // The closing quote is consumed; no blank has to follow it, so "a"b gives two
                    // tokens.
                    ++i;
                    break;
                }
                t.text += line[i];
            }
            tokens.push_back(std::move(t));
        } else {
            // An unquoted word also stops at "#" or at a quote, so abc"d" is the word abc followed
            // by the text d. With none of these, the word runs to the end of the line.
            const std::size_t end = line.find_first_of(" \t\r#\"", i);
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end == std::string_view::npos ? line.size() : end;
        }
    }
    return tokens;
}

// The tokens of one line with a cursor.
class Line {
  public:
    // Line numbers count from 1, as the error messages show them.
    Line(int number, std::vector<Token> tokens) : number_(number), tokens_(std::move(tokens)) {}

    int number() const { return number_; }
    bool atEnd() const { return next_ >= tokens_.size(); }
    std::string_view peek() const { return atEnd() ? std::string_view() : tokens_[next_].text; }
    // Every parse error goes through here; it never returns, so callers need no value after it.
    [[noreturn]] void fail(const std::string& message) const { throw ParseError{number_, message}; }

    // The next token, quoted or not.
    std::string text(const char* what) {
        // `what` names the missing thing in the German message, e.g. "Höhe fehlt".
        if (atEnd()) fail(std::string(what) + " fehlt");
        return tokens_[next_++].text;
    }
    std::string word(const char* what) {
        // Keywords, names and numbers must be unquoted; only text() takes a quoted token.
        if (!atEnd() && tokens_[next_].quoted)
            fail(std::string(what) + " erwartet statt Text in Anführungszeichen");
        return text(what);
    }
    double number(const char* what) {
        const std::string w = word(what);
        double value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // The whole word must be a number that is not negative. from_chars takes no leading "+",
        // so "+5" fails as well, while "1.5" and "2e1" pass.
        if (ec != std::errc() || end != w.data() + w.size() || value < 0)
            fail(std::string(what) + ": Zahl erwartet statt " + inQuotes(w));
        return value;
    }
    bool nextIsNumber() const {
        // Unlike number(), this accepts negative values. A negative value in a condition list is
        // therefore not taken as the list's end; it fails in number() with an error.
        if (atEnd() || tokens_[next_].quoted) return false;
        const std::string& w = tokens_[next_].text;
        double value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        return ec == std::errc() && end == w.data() + w.size();
    }
    bool accept(std::string_view keyword) {
        // Quoted tokens never match a keyword, so "when" in quotes is text, not the keyword.
        if (atEnd() || tokens_[next_].quoted || !sameWord(tokens_[next_].text, keyword))
            return false;
        ++next_;
        return true;
    }
    void expect(std::string_view keyword) {
        // The message shows the token found, or only the expected keyword when the line has ended.
        if (!accept(keyword))
            fail(inQuotes(keyword) + " erwartet" +
                 (atEnd() ? "" : " statt " + inQuotes(tokens_[next_].text)));
    }
    void expectEnd() const {
        if (!atEnd()) fail("unerwartet: " + inQuotes(tokens_[next_].text));
    }

  private:
    int number_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

struct NamedColour {
    const char* name;
    std::uint8_t r, g, b;
};
// Fixed colour names with their RGB values; "gray" and "grey" are both accepted.
constexpr NamedColour kColours[] = {
    {"black", 0, 0, 0},        {"white", 255, 255, 255}, {"red", 255, 0, 0},
    {"maroon", 128, 0, 0},     {"green", 0, 128, 0},     {"lime", 0, 255, 0},
    {"blue", 0, 0, 255},       {"navy", 0, 0, 128},      {"yellow", 255, 255, 0},
    {"silver", 192, 192, 192}, {"gray", 128, 128, 128},  {"grey", 128, 128, 128},
};

struct PageSize {
    const char* name;
    double width, height;  // portrait
};
// Portrait sizes in millimetres; page() swaps them for landscape.
constexpr PageSize kPageSizes[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}};

// "0", "0.0", "0.00", ...
bool isNumberFormat(std::string_view f) {
    // Accepts "0", or "0." followed by one or more zeros: "0" and "0.00" pass, while "0.", "00"
    // and "0.05" do not.
    if (f.empty() || f[0] != '0') return false;
    if (f.size() == 1) return true;
    return f[1] == '.' && f.size() > 2 &&
           std::all_of(f.begin() + 2, f.end(), [](char c) { return c == '0'; });
}

class Parser {
  public:
    // Lines are split on "\n" alone. A file ending in "\n" adds no extra empty line to the count,
    // because the loop stops once nothing is left.
    ReportLayout run(std::string_view text) {
        int number = 0;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view raw = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++number;
            // Lines holding only blanks or a comment give no tokens and are skipped, but they
            // still count towards the line numbers.
            Line line(number, tokenize(raw, number));
            if (!line.atEnd()) statement(line);
        }
        // The first statement is always handled as the format line, so a file without one holds
        // only blanks or comments; that error belongs to no line.
        if (!formatSeen_) throw ParseError{0, "die Datei ist leer"};
        // Reported at the last line read, i.e. at the end of the file.
        if (!detailSeen_) throw ParseError{number, "das Band \"detail\" fehlt"};
        return std::move(layout_);
    }

  private:
    void statement(Line& line) {
        // Until the format line is seen, the first statement must be that line.
        if (!formatSeen_) return format(line);
        const std::string keyword = line.word("Anweisung");
        using Handler = void (Parser::*)(Line&);
        // Statement keywords mapped to their member handlers, matched regardless of case.
        static const std::pair<const char*, Handler> kStatements[] = {
            {"page", &Parser::page},           {"font", &Parser::font},
            {"group", &Parser::group},         {"sum", &Parser::sum},
            {"band", &Parser::band},           {"text", &Parser::text},
            {"highlight", &Parser::highlight},
        };
        for (const auto& [name, handler] : kStatements) {
            if (sameWord(keyword, name)) {
                (this->*handler)(line);
                // Each handler may leave tokens unread; any token still left on the line is an
                // error.
                return line.expectEnd();
            }
        }
        line.fail("unbekannte Anweisung " + inQuotes(keyword));
    }

    void format(Line& line) {
        // A file starting with "<" is taken for an XML template of the Windows program and gets a
        // message of its own.
        if (line.peek().starts_with("<"))
            line.fail(
                "die Datei ist eine Vorlage im XML-Format des Windows-Programms; "
                "erwartet wird \"format mirandol-report 1\"");
        if (!line.accept("format") || !line.accept("mirandol-report"))
            line.fail("die Datei muss mit \"format mirandol-report 1\" beginnen");
        // The version must be the unquoted word 1; "1.0" is refused.
        if (!line.accept("1")) line.fail("nur Version 1 des Formats ist bekannt");
        line.expectEnd();
        formatSeen_ = true;
    }

    void page(Line& line) {
        const std::string size = line.word("Papierformat");
        const auto found = std::find_if(std::begin(kPageSizes), std::end(kPageSizes),
                                        [&](const PageSize& p) { return sameWord(p.name, size); });
        if (found == std::end(kPageSizes)) line.fail("unbekanntes Papierformat " + inQuotes(size));
        PageSetup& p = layout_.page;
        // Landscape swaps the portrait size, so A4 landscape is 297 by 210 mm. Without
        // "landscape", the word "portrait" is required.
        if (line.accept("landscape")) {
            p.width = found->height;
            p.height = found->width;
        } else {
            line.expect("portrait");
            p.width = found->width;
            p.height = found->height;
        }
        // Four margins follow in the order left, top, right, bottom; without "margins" the margins
        // set before stay.
        if (line.accept("margins"))
            for (double& m : p.margins) m = line.number("Rand");
        // E.g. A5 portrait is 148 mm wide; left 80 and right 70 leave -2 mm, and the line fails.
        if (p.PrintableWidth() <= 0 || p.PrintableHeight() <= 0)
            line.fail("die Ränder lassen keinen Platz");
    }

    // The family may be quoted, so names with blanks work.
    void font(Line& line) { layout_.font = line.text("Schriftart"); }

    void group(Line& line) {
        Group g;
        g.name = line.word("Gruppenname");
        // Group names clash regardless of case.
        if (findGroup(g.name) >= 0) line.fail("Gruppe " + inQuotes(g.name) + " doppelt");
        line.expect("key");
        // The key is read as a text template that must be exactly one bracketed value.
        // "[DATUM:yyyy]" passes; "Jahr [DATUM]" fails for its literal, and "[DATUM] x" fails for
        // its second part.
        const TextTemplate key = textTemplate(line, line.text("Schlüssel"));
        if (key.size() != 1 || !key[0].value || !key[0].literal.empty())
            line.fail("der Schlüssel ist ein Wert in eckigen Klammern, z. B. [DATUM:yyyy]");
        g.key = *key[0].value;
        // Optional, and only right after the key on the same line.
        g.newPage = line.accept("new-page");
        layout_.groups.push_back(std::move(g));
    }

    void sum(Line& line) {
        Sum s;
        s.name = line.word("Name der Summe");
        // A sum may share its name with no other sum, built-in value or field. valueRef looks up
        // fields before sums, so a sum named like a field could never be shown.
        if (findSum(s.name) >= 0 || isBuiltinName(s.name) || SalesReportField(s.name) >= 0)
            line.fail("der Name " + inQuotes(s.name) + " ist schon vergeben");
        line.expect("of");
        // Sums add numbers, so numberField refuses text and date fields.
        s.field = numberField(line, line.word("Feld"));
        if (line.accept("when")) s.when = condition(line);
        line.expect("reset");
        // The reset group must already be declared above this line, so every sum parsed here gets
        // a group index.
        s.resetGroup = groupIndex(line, line.word("Gruppe"));
        layout_.sums.push_back(std::move(s));
    }

    void band(Line& line) {
        const std::string kind = line.word("Art des Bandes");
        // Title, page-footer and group bands go through this optional slot; detail has no slot and
        // is set directly.
        std::optional<Band>* slot = nullptr;
        if (sameWord(kind, "title")) {
            slot = &layout_.title;
        } else if (sameWord(kind, "page-footer")) {
            slot = &layout_.pageFooter;
        } else if (sameWord(kind, "header") || sameWord(kind, "footer")) {
            // The group must be declared above the band.
            Group& g =
                layout_.groups[static_cast<std::size_t>(groupIndex(line, line.word("Gruppe")))];
            slot = sameWord(kind, "header") ? &g.header : &g.footer;
        } else if (sameWord(kind, "detail")) {
            // The flag also lets run() report a missing detail band.
            if (detailSeen_) line.fail("das Band \"detail\" gibt es schon");
            detailSeen_ = true;
            band_ = &layout_.detail;
        } else {
            line.fail("unbekannte Art des Bandes " + inQuotes(kind) +
                      " (title, header, detail, footer, page-footer)");
        }
        if (slot) {
            // Each title, page-footer, header and footer may be given only once.
            if (slot->has_value()) line.fail("dieses Band gibt es schon");
            // From here on, text and highlight lines go to this band until the next band
            // statement.
            band_ = &slot->emplace();
        }
        line.expect("height");
        band_->height = line.number("Höhe");
        // Compared with the page as set by the lines above; a page statement further down is not
        // checked against bands already read.
        if (band_->height > layout_.page.PrintableHeight())
            line.fail("das Band ist höher als die Seite");
    }

    void text(Line& line) {
        // A text line before any band statement has no band to go to.
        if (!band_) line.fail("\"text\" steht nur in einem Band");
        TextObject t;
        // Position and size come first in this fixed order, in millimetres from the band's top
        // left corner.
        t.x = line.number("x");
        t.y = line.number("y");
        t.width = line.number("Breite");
        t.height = line.number("Höhe");
        t.text = textTemplate(line, line.text("Text"));
        while (!line.atEnd()) attribute(line, t);
        band_->objects.push_back(std::move(t));
    }

    void attribute(Line& line, TextObject& t) {
        const std::string name = line.word("Eigenschaft");
        if (sameWord(name, "size")) {
            t.size = line.number("Schriftgröße");
            // number() already refuses negatives, so this only catches 0.
            if (t.size <= 0) line.fail("Schriftgröße 0");
        } else if (sameWord(name, "bold")) {
            t.bold = true;
        } else if (sameWord(name, "italic")) {
            t.italic = true;
        } else if (sameWord(name, "frame")) {
            t.frame = true;
        } else if (sameWord(name, "font")) {
            t.font = line.text("Schriftart");
        } else if (sameWord(name, "color")) {
            // "color" sets the text colour and "fill" a background; without fill the background
            // stays transparent.
            t.colour = colour(line);
        } else if (sameWord(name, "fill")) {
            t.fill = colour(line);
        } else if (sameWord(name, "align")) {
            const std::string a = line.word("Ausrichtung");
            if (sameWord(a, "left"))
                t.align = Align::Left;
            else if (sameWord(a, "center"))
                t.align = Align::Center;
            else if (sameWord(a, "right"))
                t.align = Align::Right;
            else
                line.fail("Ausrichtung left, center oder right statt " + inQuotes(a));
        } else if (sameWord(name, "when")) {
            t.when = condition(line);
        } else {
            line.fail("unbekannte Eigenschaft " + inQuotes(name));
        }
    }

    void highlight(Line& line) {
        if (!band_) line.fail("\"highlight\" steht nur in einem Band");
        line.expect("when");
        Condition when = condition(line);
        line.expect("color");
        // A later highlight line for the same band replaces the earlier one without an error.
        band_->highlight = Highlight{std::move(when), colour(line)};
    }

    Condition condition(Line& line) {
        Condition c;
        // Only number fields are allowed, e.g. "FIELD in 1 4", or "FIELD not in 1 4" for the
        // opposite.
        c.field = numberField(line, line.word("Feld"));
        c.negated = line.accept("not");
        line.expect("in");
        // At least one value is required. The list then runs while the next token reads as a
        // number, so a word such as "color" may follow it on the same line.
        if (!line.nextIsNumber()) line.fail("nach \"in\" fehlen die Werte");
        while (line.nextIsNumber()) c.values.push_back(line.number("Wert"));
        return c;
    }

    Colour colour(Line& line) {
        const std::string name = line.word("Farbe");
        // "highlight" selects the system's menu highlight colour and leaves the RGB parts at 0.
        if (sameWord(name, "highlight")) return Colour{true};
        for (const NamedColour& c : kColours)
            if (sameWord(name, c.name)) return Colour{false, c.r, c.g, c.b};
        unsigned rgb = 0;
        // Hex form: "#FF8000" gives rgb 0xFF8000, so after the shifts and the casts to one byte r
        // = 255, g = 128 and b = 0.
        if (name.size() == 7 && name[0] == '#') {
            const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + 7, rgb, 16);
            if (ec == std::errc() && end == name.data() + 7)
                return Colour{false, static_cast<std::uint8_t>(rgb >> 16),
                              static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
        }
        line.fail("unbekannte Farbe " + inQuotes(name) + " (Name, #RRGGBB oder highlight)");
    }

    int numberField(const Line& line, const std::string& name) {
        const int field = SalesReportField(name);
        if (field < 0) line.fail("unbekanntes Feld " + inQuotes(name));
        // The field's type comes from SalesReportFields at the index that SalesReportField
        // returned.
        if (SalesReportFields()[static_cast<std::size_t>(field)].type != FieldType::Number)
            line.fail("das Feld " + inQuotes(name) + " ist keine Zahl");
        return field;
    }

    int findGroup(const std::string& name) const {
        for (std::size_t i = 0; i < layout_.groups.size(); ++i)
            if (sameWord(layout_.groups[i].name, name)) return static_cast<int>(i);
        return -1;
    }
    // Only groups already parsed can be found, so groups must stand before their use.
    int groupIndex(const Line& line, const std::string& name) const {
        const int g = findGroup(name);
        if (g < 0)
            line.fail("unbekannte Gruppe " + inQuotes(name) +
                      " (Gruppen stehen vor ihrer Verwendung)");
        return g;
    }
    int findSum(const std::string& name) const {
        for (std::size_t i = 0; i < layout_.sums.size(); ++i)
            if (sameWord(layout_.sums[i].name, name)) return static_cast<int>(i);
        return -1;
    }
    // The report's own values; sums may not take these names, so valueRef can still reach them.
    static bool isBuiltinName(std::string_view name) {
        return sameWord(name, "Filter") || sameWord(name, "Page") || sameWord(name, "Printed");
    }

    // Literal text with values in square brackets, "[NAME]" or
    // "[NAME:FORMAT]"; "[[" stands for a literal "[".
    TextTemplate textTemplate(const Line& line, std::string_view text) {
        TextTemplate parts;
        std::string literal;
        std::size_t i = 0;
        // Scans the text once, collecting literal characters until a "[" opens a value.
        while (i < text.size()) {
            if (text[i] != '[') {
                literal += text[i++];
            } else if (i + 1 < text.size() && text[i + 1] == '[') {
                literal += '[';
                i += 2;
            } else {
                // The value runs to the first "]", so brackets cannot nest.
                const std::size_t close = text.find(']', i);
                if (close == std::string_view::npos) line.fail("\"]\" fehlt in " + inQuotes(text));
                // Each value part carries the literal that comes before it: "Seite [Page] von"
                // becomes {"Seite ", Page} and a final {" von", no value}.
                parts.push_back(
                    {std::move(literal), valueRef(line, text.substr(i + 1, close - i - 1))});
                literal.clear();
                i = close + 1;
            }
        }
        // Trailing literal text becomes a part without a value; an empty text yields no parts.
        if (!literal.empty()) parts.push_back({std::move(literal), std::nullopt});
        return parts;
    }

    // Splits at the first colon, so "DATUM:hh:nn" has the name DATUM and the format "hh:nn".
    ValueRef valueRef(const Line& line, std::string_view ref) {
        const std::size_t colon = ref.find(':');
        const std::string name(ref.substr(0, colon));
        ValueRef v;
        if (colon != std::string_view::npos) v.format = std::string(ref.substr(colon + 1));
        // Sums and Page count as numbers, since no branch below changes the type for them.
        FieldType type = FieldType::Number;
        // Looks up fields first, then sums, then the built-in names, all regardless of case.
        if (const int field = SalesReportField(name); field >= 0) {
            // The format read above is carried into the rebuilt reference.
            v = {ValueRef::Field, field, v.format};
            type = SalesReportFields()[static_cast<std::size_t>(field)].type;
        } else if (const int s = findSum(name); s >= 0) {
            v = {ValueRef::Sum, s, v.format};
        } else if (sameWord(name, "Filter")) {
            v.kind = ValueRef::Filter;
            type = FieldType::Text;
        } else if (sameWord(name, "Page")) {
            v.kind = ValueRef::Page;
        } else if (sameWord(name, "Printed")) {
            v.kind = ValueRef::Printed;
            type = FieldType::Date;
        } else {
            line.fail("unbekannter Wert " + inQuotes(name) + " in eckigen Klammern");
        }
        // Formats of date values are not checked here.
        if (!v.format.empty() && type == FieldType::Text)
            line.fail(inQuotes(name) + " ist ein Text und hat kein Format");
        // Number formats are limited to those that isNumberFormat accepts, e.g. "0.00".
        if (!v.format.empty() && type == FieldType::Number && !isNumberFormat(v.format))
            line.fail("Zahlenformat " + inQuotes(v.format) + " unbekannt (0, 0.0, 0.00, ...)");
        return v;
    }

    ReportLayout layout_;
    // The band opened by the latest band statement; null before the first one.
    Band* band_ = nullptr;  // the band that text lines go to
    bool formatSeen_ = false;
    bool detailSeen_ = false;
};

}  // namespace

std::variant<ReportLayout, LayoutError> ParseReportLayout(std::string_view text) {
    // A UTF-8 byte-order mark written by an editor before the format line is dropped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark of an editor
    try {
        // A fresh Parser for each call; any ParseError thrown during the parse becomes a
        // LayoutError with the same line and message.
        return Parser().run(text);
    } catch (const ParseError& e) {
        return LayoutError{e.line, e.message};
    }
}

}  // namespace mirandol::report
