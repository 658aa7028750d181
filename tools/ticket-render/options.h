// Command line of ticket-render.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace render {

// A wrong command line: the message is shown with the usage text.
using common::UsageError;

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
};

const char* UsageText();
// Throws UsageError; --help and --version end the parse (common::RunTool
// answers them).
Options ParseOptions(common::Arguments& args);

}  // namespace render
