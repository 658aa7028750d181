// Parsing the command line of ticket-render.
#include "options.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "common/windows1252.h"

namespace render {
namespace {

// Parses the whole of text as a base-10 integer within [min, max]. from_chars takes no leading
// space or plus sign, and trailing characters leave end short, so "+5", " 5" and "5x" are all
// refused. Example: Number("--layer", "6", 1, 5) throws "expected a number from 1 to 5, not '6'".
long long Number(std::string_view what, std::string_view text, long long min, long long max) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        throw UsageError(std::string(what) + ": expected a number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + std::string(text) + "'");
    return value;
}

// Command-line texts arrive as UTF-8 and are stored as windows-1252 bytes for the library. Input
// that is not UTF-8, or that holds a character outside the code page, is refused rather than
// altered.
std::string Cp1252(std::string_view what, std::string_view text) {
    auto bytes = common::Utf8ToWindows1252(text);
    if (!bytes) throw UsageError(std::string(what) + ": text must be UTF-8 within windows-1252");
    return *bytes;
}

// YYYY-MM-DDTHH:MM:SS
void ParseDate(std::string_view text, int (&out)[6]) {
    // The separators are checked first, so each field below is a fixed-width run at a known
    // offset. Number then rejects any non-digit inside a field, such as "2a" in the month.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        throw UsageError("--set: a date is YYYY-MM-DDTHH:MM:SS, not '" + std::string(text) + "'");
    // Each field's offset, width and range. The day is only held to 1..31, whatever the month.
    static constexpr struct {
        std::size_t at, length;
        int min, max;
    } kFields[] = {{0, 4, 1900, 2099}, {5, 2, 1, 12}, {8, 2, 1, 31},
                   {11, 2, 0, 23},     {14, 2, 0, 59}, {17, 2, 0, 59}};
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<int>(Number("--set date", text.substr(kFields[i].at, kFields[i].length),
                                         kFields[i].min, kFields[i].max));
}

// The form is NUM=T:VALUE: a one-letter type right after '=' and ':' right after the type. So
// "7=I:-3" gives eq 1, type 'I' and value "-3". "7=" and "7=I" are refused. An empty value passes
// here, but only the S type accepts it.
Setting ParseSetting(std::string_view text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq + 2 >= text.size() || text[eq + 2] != ':')
        throw UsageError("--set: expected NUM=T:VALUE, not '" + std::string(text) + "'");
    Setting s;
    // Variable numbers are held to non-negative int values, so the cast keeps them exact.
    s.number = static_cast<int>(Number("--set", text.substr(0, eq), 0, 2147483647));
    s.type = text[eq + 1];
    const std::string_view value = text.substr(eq + 3);
    switch (s.type) {
        case 'I':
            // The range is that of int32_t, so the cast to int32_t in the renderer cuts nothing.
            s.integer = Number("--set", value, -2147483648LL, 2147483647LL);
            break;
        case 'F': {
            // As with integers, the whole value must be consumed, so "1.5x" is refused.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s.real);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                throw UsageError("--set: not a number: '" + std::string(value) + "'");
            break;
        }
        case 'S':
            s.text = Cp1252("--set", value);
            break;
        case 'D':
            ParseDate(value, s.date);
            break;
        default:
            throw UsageError("--set: type must be I, F, S or D");
    }
    return s;
}

// Maps photo number K (0..100) to a file path. A repeated K keeps the last path given, an empty
// FILE is refused, and an empty K fails in Number.
void ParsePhoto(std::string_view text, Options& o) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq + 1 == text.size())
        throw UsageError("--photo: expected K=FILE, not '" + std::string(text) + "'");
    o.photos[static_cast<int>(Number("--photo", text.substr(0, eq), 0, 100))] =
        std::string(text.substr(eq + 1));
}

// The rules between options run only after every argument is read. --help and --version skip them,
// so those work without a mask file.
void Check(const Options& o) {
    if (o.help || o.version) return;
    if (o.maskFile.empty()) throw UsageError("no mask file given");
    if (o.mask < 0) throw UsageError("--mask INDEX is required");
    // Either both or neither must be given: layer 0 means no layer was chosen, and a raw file
    // needs one.
    if ((o.layer != 0) != !o.raw.empty()) throw UsageError("--layer and --raw go together");
    if (o.png.empty() && o.raw.empty() && !o.lines)
        throw UsageError("nothing to do: give --png, --layer with --raw, or --lines");
}

}  // namespace

const char* UsageText() {
    return "usage: ticket-render MASKFILE --mask INDEX [--set NUM=I:123] [--set NUM=S:text]\n"
           "                     [--set NUM=F:1.5] [--set NUM=D:YYYY-MM-DDTHH:MM:SS]\n"
           "                     [--barcode TEXT] [--photo K=FILE] [--colour]\n"
           "                     [--png OUT.png] [--layer L --raw OUT.bin] [--lines]\n"
           "       ticket-render --help | --version\n"
           "\n"
           "  --png OUT.png        the face as on an office printer: 200 dots per inch, white page\n"
           "  --layer L --raw OUT  coder layer L (1 yellow, 2 magenta, 3 cyan, 4 black,\n"
           "                       5 varnish), one byte per dot as rendered; prints WIDTH HEIGHT\n"
           "  --lines              the expanded text of every text object, one line each\n"
           "                       (<failed> for a line that cannot be built)\n"
           "  --colour             render colour layers too (a colour card printer); without\n"
           "                       it only layers 4 and 5 hold ink, as on a coder\n"
           "  --barcode TEXT       text of the mask's barcode objects\n"
           "  --photo K=FILE       picture for photo object K (0 = the first)\n"
           "Texts are UTF-8. Exit status 0 done, 1 failed, 2 wrong command line.\n";
}

// Arguments are read left to right. A later scalar option overwrites an earlier one, while --set
// settings accumulate in order. The first argument that is not an option becomes the mask file.
Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as this option's value and advances i past it, so the value is
        // never read as an option itself.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw UsageError(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--mask") {
            o.mask = static_cast<int>(Number(arg, value(), 0, 1000000));
        } else if (arg == "--set") {
            o.settings.push_back(ParseSetting(value()));
        } else if (arg == "--barcode") {
            o.barcode = Cp1252(arg, value());
        } else if (arg == "--photo") {
            ParsePhoto(value(), o);
        } else if (arg == "--png") {
            o.png = value();
        } else if (arg == "--layer") {
            o.layer = static_cast<int>(Number(arg, value(), 1, 5));
        } else if (arg == "--raw") {
            o.raw = value();
        } else if (arg == "--lines") {
            o.lines = true;
        } else if (arg == "--colour") {
            o.colour = true;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            throw UsageError("unknown option " + std::string(arg));
        } else if (o.maskFile.empty()) {
            o.maskFile = arg;
        } else {
            throw UsageError("more than one mask file given");
        }
    }
    Check(o);
    return o;
}

}  // namespace render
