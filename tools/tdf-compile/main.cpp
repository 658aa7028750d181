// tdf-compile: builds a data-carrier mask table (TDF) from its readable
// source, or dumps a TDF file back to source.
//
//   tdf-compile SOURCE -o OUT.tdf
//   tdf-compile --dump IN.tdf [-o OUT.txt]
//
// The output replaces an existing file in one step, so a failed write (a
// full disk) leaves the old file as it was.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/command_line.h"
#include "common/file_replace.h"
#include "tdf_text.h"

namespace {

const char* const kUsage =
    "usage: tdf-compile SOURCE -o OUT.tdf\n"
    "       tdf-compile --dump IN.tdf [-o OUT.txt]\n"
    "       tdf-compile --help | --version\n";

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int writeFile(const std::string& path, const std::string& bytes) {
    std::string why;
    if (common::ReplaceFile(path, bytes, common::NewFileMode::Usual, &why)) return 0;
    std::cerr << "tdf-compile: " << why << "\n";
    return 1;
}

int run(common::Arguments& args) {
    bool dump = false;
    std::string input, output;
    while (!args.done()) {
        const std::string a = args.next();
        if (a == "--dump")
            dump = true;
        else if (a == "-o")
            output = args.value(a);
        else if (!a.empty() && a[0] != '-' && input.empty())
            input = a;
        else
            common::Arguments::unknown(a);
    }
    if (input.empty()) throw common::UsageError("no input file given");
    if (!dump && output.empty()) throw common::UsageError("no output file given (-o)");

    std::string bytes;
    if (!readFile(input, &bytes)) {
        std::cerr << "tdf-compile: cannot read " << input << "\n";
        return 1;
    }
    tdfc::Table table;
    std::string error;
    if (dump) {
        if (!tdfc::fromImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), &table, &error)) {
            std::cerr << "tdf-compile: " << input << ": " << error << "\n";
            return 1;
        }
        const std::string text = tdfc::toSource(table);
        if (!output.empty()) return writeFile(output, text);
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    if (!tdfc::parseSource(bytes, &table, &error)) {
        std::cerr << "tdf-compile: " << input << ": " << error << "\n";
        return 1;
    }
    const auto image = tdfc::toImage(table);
    return writeFile(output, std::string(image.begin(), image.end()));
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunTool({"tdf-compile", kUsage}, argc, argv, run);
}
