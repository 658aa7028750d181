// ted-compile: ticket mask files from their readable source, and back.
//
//   ted-compile SOURCE.json OUTPUT.TED
//   ted-compile --dump FILE.TED [OUTPUT.json]
//
// The output replaces an existing file in one step, so a failed write (a
// full disk) leaves the old file as it was.
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/command_line.h"
#include "common/file_replace.h"
#include "ted_source.h"

namespace {

const char* const kUsage =
    "usage: ted-compile SOURCE.json OUTPUT.TED\n"
    "       ted-compile --dump FILE.TED [OUTPUT.json]\n"
    "       ted-compile --help | --version\n";

// Throws so that Run's catch reports the path and returns 1.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ted::SourceError("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::string why;
    if (!common::ReplaceFile(path, bytes, common::NewFileMode::Usual, &why))
        throw ted::SourceError(why);
}

int Run(common::Arguments& args) {
    bool dump = false;
    std::vector<std::string> files;
    while (!args.done()) {
        const std::string arg = args.next();
        // `--dump` counts only before any file and only once. Any later `-`-word goes to unknown,
        // while a lone `-` is taken as a file name.
        if (arg == "--dump" && files.empty() && !dump)
            dump = true;
        else if (arg.size() > 1 && arg.front() == '-')
            common::Arguments::unknown(arg);
        else
            files.push_back(arg);
    }
    // A dump takes one or two files, and a compile takes exactly two.
    if (dump ? files.empty() || files.size() > 2 : files.size() != 2)
        throw common::UsageError(files.empty() ? "no file given" : "wrong number of files");
    // Catches standard exceptions, including SourceError and JSON parse or type errors, and turns
    // them into one message and status 1. Usage errors are thrown before this block.
    try {
        if (dump) {
            const std::string text = ted::Dump(ReadAll(files[0])).dump(2) + "\n";
            if (files.size() == 2)
                WriteAll(files[1], text);
            else
                std::cout << text;
            return 0;
        }
        const auto bytes = ReadAll(files[0]);
        const auto source = nlohmann::json::parse(bytes.begin(), bytes.end());
        // The source's directory is passed so that relative picture `file` paths are read beside
        // the source.
        const auto image = ted::Compile(source, std::filesystem::path(files[0]).parent_path());
        WriteAll(files[1], std::string(image.begin(), image.end()));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "ted-compile: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunTool({"ted-compile", kUsage}, argc, argv, Run);
}
