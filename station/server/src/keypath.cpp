// Key-path lookup over libxml2's streaming reader.
//
// Each path keeps its own state (next name to match, depth at which each
// name was found, complete flag); the depth counter is common to all paths
// because a path stops taking part as soon as it is settled. Answering many
// paths in one pass gives exactly what one scan per path would give, at the
// cost of one parse.
#include <libxml/xmlreader.h>

#include <memory>

#include "mirandol/server/reply.h"
#include "xml_options.h"

namespace mirandol::server {

namespace {

struct PathState {
    std::vector<std::string_view> names;
    std::vector<int> foundDepth;
    size_t next = 0;
    bool complete = false;
    bool settled = false;
};

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> names;
    size_t start = 0;
    for (;;) {
        size_t semi = path.find(';', start);
        names.push_back(path.substr(start, semi == std::string_view::npos ? semi : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return names;
}

void onStartTag(PathState& p, std::string_view name, int depth) {
    if (name == p.names[0]) {
        p.foundDepth[0] = depth;
        ++p.next;
    } else if (p.next >= 1 && p.next < p.names.size() && name == p.names[p.next] &&
               depth == p.foundDepth[p.next - 1] + 1) {
        p.foundDepth[p.next] = depth;
        if (p.next == p.names.size() - 1) p.complete = true;
        ++p.next;
    }
}

struct ReaderDeleter {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

std::string_view view(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view{};
}

}  // namespace

std::vector<std::optional<std::string>> KeyPathScanner::lookup(
    std::span<const std::string> paths) const {
    std::vector<std::optional<std::string>> values(paths.size());
    std::vector<PathState> states(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        states[i].names = splitPath(paths[i]);
        states[i].foundDepth.assign(states[i].names.size(), -1);
    }
    size_t open = paths.size();
    if (open == 0) return values;

    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(document_.data(), static_cast<int>(document_.size()), nullptr, "UTF-8",
                           ReaderParseOptions));
    if (!reader) return values;
    silenceErrors(reader.get());

    int depth = 0;
    while (open > 0 && xmlTextReaderRead(reader.get()) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
            case XML_READER_TYPE_ELEMENT: {
                if (xmlTextReaderIsEmptyElement(reader.get())) break;
                const std::string_view name = view(xmlTextReaderConstName(reader.get()));
                for (auto& p : states)
                    if (!p.settled) onStartTag(p, name, depth);
                ++depth;
                break;
            }
            case XML_READER_TYPE_END_ELEMENT:
                for (size_t i = 0; i < states.size(); ++i) {
                    if (states[i].settled || !states[i].complete) continue;
                    values[i] = std::string();
                    states[i].settled = true;
                    --open;
                }
                --depth;
                break;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
                std::optional<std::string> text;
                for (size_t i = 0; i < states.size(); ++i) {
                    if (states[i].settled || !states[i].complete) continue;
                    if (!text) text = std::string(view(xmlTextReaderConstValue(reader.get())));
                    values[i] = *text;
                    states[i].settled = true;
                    --open;
                }
                break;
            }
            default:  // CDATA, comments, processing instructions, ...
                break;
        }
    }
    return values;
}

std::optional<std::string> KeyPathScanner::lookup(const std::string& path) const {
    return lookup(std::span<const std::string>(&path, 1)).front();
}

}  // namespace mirandol::server
