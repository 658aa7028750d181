// Command line of ticket-render.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {

// A wrong command line: the message is shown with the usage text.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --set NUM=T:VALUE, the value already converted for the library
// (texts as windows-1252, dates checked).
struct Setting {
    int number = 0;
    char type = 'I';  // I, F, S, D
    std::string text;
    long long integer = 0;
    double real = 0.0;
    int date[6] = {};  // year, month 1..12, day, hour, minute, second
};

struct Options {
    std::string maskFile;
    int mask = -1;
    std::vector<Setting> settings;
    std::optional<std::string> barcode;     // windows-1252
    std::map<int, std::string> photos;      // photo number -> file
    std::string png;
    int layer = 0;
    std::string raw;
    bool lines = false;
    bool colour = false;  // render colour layers (a colour card printer)
    bool help = false;
    bool version = false;
};

const char* UsageText();
// Throws UsageError.
Options ParseOptions(int argc, char** argv);

}  // namespace render
