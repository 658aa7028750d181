// The layout of a report: the page, the groups and their sums, and the bands
// with the texts they print. A layout is read from the readable layout file
// format (layout_file.h); the station's built-in sales report is one such
// file compiled in.
//
//   +------------------------------- page ------------------------------+
//   | title                                   (once, on the first page)  |
//   |   header of group 0 .. header of group n  (when their key changes) |
//   |     detail                                (once per record)        |
//   |   footer of group n .. footer of group 0  (when their key changes) |
//   | page-footer                             (at the foot of each page) |
//   +--------------------------------------------------------------------+
//
// Lengths are millimetres: a band's objects are placed from the band's top
// left corner, the bands from the top left corner inside the page margins.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirandol::report {

// What a text can show: a field of the data set, a sum, or one of the
// report's own values.
struct ValueRef {
    enum Kind { Field, Sum, Filter, Page, Printed } kind = Field;
    int index = 0;       // of the field or sum
    std::string format;  // a date pattern, or "0", "0.0", "0.00", ...; empty: the default
};

// Literal text, or a value put in at its place.
struct TextPart {
    std::string literal;
    std::optional<ValueRef> value;
};
using TextTemplate = std::vector<TextPart>;

// FIELD in N N ...  /  FIELD not in N N ...
struct Condition {
    int field = 0;
    bool negated = false;
    std::vector<double> values;
};

struct Colour {
    bool systemHighlight = false;  // the system's menu highlight colour
    std::uint8_t r = 0, g = 0, b = 0;
};

enum class Align { Left, Center, Right };

struct TextObject {
    double x = 0, y = 0, width = 0, height = 0;
    TextTemplate text;
    std::string font;  // empty: the report's font
    double size = 10;  // points
    bool bold = false, italic = false, frame = false;
    Colour colour;               // of the text
    std::optional<Colour> fill;  // none: transparent
    Align align = Align::Left;
    std::optional<Condition> when;  // printed only when it holds
};

// Every text of the band takes another colour while a condition holds.
struct Highlight {
    Condition when;
    Colour colour;
};

struct Band {
    double height = 0;
    std::vector<TextObject> objects;
    std::optional<Highlight> highlight;
};

// Records with equal keys form one group; groups nest in their order.
struct Group {
    std::string name;
    ValueRef key;
    bool newPage = false;  // every group after the first starts a page
    std::optional<Band> header, footer;
};

// A running total of a field over the records whose condition holds, set to
// 0 whenever its group starts.
struct Sum {
    std::string name;
    int field = 0;
    std::optional<Condition> when;
    int resetGroup = -1;  // -1: never (the whole report)
};

struct PageSetup {
    double width = 297, height = 210;               // A4 landscape
    std::array<double, 4> margins{10, 10, 10, 10};  // left, top, right, bottom
    double PrintableWidth() const { return width - margins[0] - margins[2]; }
    double PrintableHeight() const { return height - margins[1] - margins[3]; }
};

struct ReportLayout {
    PageSetup page;
    std::string font = "Arial";
    std::vector<Group> groups;
    std::vector<Sum> sums;
    std::optional<Band> title, pageFooter;
    Band detail;
};

}  // namespace mirandol::report
