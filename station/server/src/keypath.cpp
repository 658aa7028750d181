// Key-path lookup over libxml2's streaming reader.
//
// Each path keeps its own state (next name to match, depth at which each
// name was found, complete flag); the depth counter is common to all paths
// because a path stops taking part as soon as it is settled. Answering many
// paths in one pass gives exactly what one scan per path would give, at the
// cost of one parse.
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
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

// One pass of the reader over the document; answers what it finds in
// `values`. Returns the reader's last result (negative: stopped on an error).
int scan(xmlTextReaderPtr reader, std::span<const std::string> paths,
         std::vector<std::optional<std::string>>& values) {
    std::vector<PathState> states(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        states[i].names = splitPath(paths[i]);
        states[i].foundDepth.assign(states[i].names.size(), -1);
    }
    values.assign(paths.size(), std::nullopt);
    size_t open = paths.size();
    silenceErrors(reader);

    int depth = 0;
    int rc = 1;
    while (open > 0 && (rc = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
            case XML_READER_TYPE_ELEMENT: {
                if (xmlTextReaderIsEmptyElement(reader)) break;
                const std::string_view name = view(xmlTextReaderConstName(reader));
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
                    if (!text) text = std::string(view(xmlTextReaderConstValue(reader)));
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
    return open > 0 ? rc : 1;
}

// The document handed to the reader in pieces: whole up to `careful`, then
// byte by byte, so that the reader cannot parse ahead into a fault there.
struct PieceSource {
    std::string_view document;
    size_t at = 0;
    size_t careful = 0;
};

int readPiece(void* context, char* buffer, int length) {
    auto* source = static_cast<PieceSource*>(context);
    size_t n = std::min(static_cast<size_t>(length), source->document.size() - source->at);
    n = source->at < source->careful ? std::min(n, source->careful - source->at)
                                     : std::min<size_t>(n, 1);
    std::memcpy(buffer, source->document.data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

int closePieces(void*) {
    return 0;
}

// How far before the point where the reader met a fault it may already have
// parsed (its own buffering stays well below this).
constexpr long ReadAhead = 8192;

}  // namespace

std::vector<std::optional<std::string>> KeyPathScanner::lookup(
    std::span<const std::string> paths) const {
    std::vector<std::optional<std::string>> values(paths.size());
    if (paths.empty()) return values;

    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(document_.data(), static_cast<int>(document_.size()), nullptr, "UTF-8",
                           ReaderParseOptions));
    if (!reader) return values;
    if (scan(reader.get(), paths, values) >= 0) return values;

    // The reader parses ahead of the nodes it hands out, so a fault shortly
    // after a value would hide the value. A lookup answers what the document
    // holds before its first fault, however the reader buffers: read it once
    // more, the stretch before the fault byte by byte.
    const long faultAt = xmlTextReaderByteConsumed(reader.get());
    PieceSource source{document_, 0,
                       faultAt > ReadAhead ? static_cast<size_t>(faultAt - ReadAhead) : 0};
    reader.reset(
        xmlReaderForIO(readPiece, closePieces, &source, nullptr, "UTF-8", ReaderParseOptions));
    if (reader) scan(reader.get(), paths, values);
    return values;
}

std::optional<std::string> KeyPathScanner::lookup(const std::string& path) const {
    return lookup(std::span<const std::string>(&path, 1)).front();
}

}  // namespace mirandol::server
