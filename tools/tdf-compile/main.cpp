// tdf-compile: builds a data-carrier mask table (TDF) from its readable
// source, or dumps a TDF file back to source.
//
//   tdf-compile SOURCE -o OUT.tdf
//   tdf-compile --dump IN.tdf [-o OUT.txt]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tdf_text.h"

namespace {

int usage() {
    std::cerr << "usage: tdf-compile SOURCE -o OUT.tdf\n"
                 "       tdf-compile --dump IN.tdf [-o OUT.txt]\n";
    return 2;
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    bool dump = false;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dump") {
            dump = true;
        } else if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (!a.empty() && a[0] != '-' && input.empty()) {
            input = a;
        } else {
            return usage();
        }
    }
    if (input.empty() || (!dump && output.empty())) return usage();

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
        if (output.empty()) {
            std::cout << text;
            return std::cout.good() ? 0 : 1;
        }
        if (writeFile(output, text.data(), text.size())) return 0;
    } else {
        if (!tdfc::parseSource(bytes, &table, &error)) {
            std::cerr << "tdf-compile: " << input << ": " << error << "\n";
            return 1;
        }
        const auto image = tdfc::toImage(table);
        if (writeFile(output, image.data(), image.size())) return 0;
    }
    std::cerr << "tdf-compile: cannot write " << output << "\n";
    return 1;
}
