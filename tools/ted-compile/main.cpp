// ted-compile: ticket mask files from their readable source, and back.
//
//   ted-compile SOURCE.json OUTPUT.TED
//   ted-compile --dump FILE.TED [OUTPUT.json]
#include <fstream>
#include <iostream>
#include <iterator>

#include "ted_source.h"

namespace {

int Usage() {
    std::cerr << "usage: ted-compile SOURCE.json OUTPUT.TED\n"
                 "       ted-compile --dump FILE.TED [OUTPUT.json]\n";
    return 2;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ted::SourceError("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ted::SourceError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::string(argv[1]) == "--dump") {
            if (argc > 4) return Usage();
            const std::string text = ted::Dump(ReadAll(argv[2])).dump(2) + "\n";
            if (argc == 4)
                WriteAll(argv[3], text);
            else
                std::cout << text;
            return 0;
        }
        if (argc != 3) return Usage();
        const auto bytes = ReadAll(argv[1]);
        const auto source = nlohmann::json::parse(bytes.begin(), bytes.end());
        const auto image = ted::Compile(source, std::filesystem::path(argv[1]).parent_path());
        WriteAll(argv[2], std::string(image.begin(), image.end()));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "ted-compile: " << e.what() << "\n";
        return 1;
    }
}
