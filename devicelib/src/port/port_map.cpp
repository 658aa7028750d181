/*
 * Reads the port map into upper-cased name and trimmed value pairs, and looks names up in it after
 * upper-casing them too. The file comes from ZORLINK32_PORTS, or from the default path when that
 * variable is unset or empty.
 */
#include "port/port_map.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace zr {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // An all-blank line becomes empty, and readPortMap then skips it.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

std::vector<PortMapEntry> readPortMap() {
    const char* env = std::getenv("ZORLINK32_PORTS");
    // A missing file leaves the stream failed, so the loop never runs and the map is empty.
    std::ifstream in(env && *env ? env : "/etc/zorlink32/ports.conf");
    std::vector<PortMapEntry> map;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        // Lines starting with # or ; are comments.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        PortMapEntry e{upper(trim(line.substr(0, eq))), trim(line.substr(eq + 1))};
        // Entries with an empty name or value are dropped. Duplicate names are all kept, and
        // lookupPort returns the first.
        if (!e.name.empty() && !e.value.empty()) map.push_back(std::move(e));
    }
    return map;
}

std::optional<std::string> lookupPort(const std::vector<PortMapEntry>& map,
                                      const std::string& name) {
    std::string key = upper(name);
    for (const auto& e : map)
        if (e.name == key) return e.value;
    return std::nullopt;
}

}  // namespace zr
