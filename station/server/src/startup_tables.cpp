// Startup tables, read from the whole reply as a document:
//
//   <soap:Envelope>                      document element
//     <soap:Body>                        its first child
//       <qlPaycardStartupResult>         every child of that name
//         <PKT><ROW><part>..</part>..</ROW></PKT>     one record, later ROWs overwrite
//         <PGS><ROW>..</ROW></PGS>                    one record
//         <TCZ><ROW>..</ROW>..</TCZ>                  one entry per ROW
//         <TCP>..</TCP>  <TCT>..</TCT>                likewise
//
// A field is the text of the ROW's first child with exactly its name; a
// field without such a child keeps its value.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <unordered_set>

#include "mirandol/server/reply.h"
#include "xml_options.h"

namespace mirandol::server {

namespace {

// Lets unique_ptr free the parsed document on every return path of decodeStartupTables.
struct DocDeleter {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

bool isElement(const xmlNode* n) {
    return n->type == XML_ELEMENT_NODE;
}

// Compares the element's name as written (prefix included).
bool hasName(const xmlNode* n, std::string_view name) {
    // A prefixed element matches only the written form "prefix:local", so soap:Body matches
    // "soap:Body" but never "Body". An unprefixed element matches its bare name.
    const char* local = reinterpret_cast<const char*>(n->name);
    if (n->ns && n->ns->prefix) {
        const char* prefix = reinterpret_cast<const char*>(n->ns->prefix);
        const size_t pl = std::strlen(prefix);
        return name.size() > pl && name.compare(0, pl, prefix) == 0 && name[pl] == ':' &&
               name.substr(pl + 1) == local;
    }
    return name == local;
}

// Matches text nodes that hold only whitespace, such as the indentation before the body element.
bool isBlankText(const xmlNode* n) {
    return (n->type == XML_TEXT_NODE) && xmlIsBlankNode(const_cast<xmlNode*>(n));
}

// The element's text: all text below it, as the parser resolved it.
std::string textOf(xmlNode* element) {
    // A lone text child is returned without allocating. Otherwise xmlNodeGetContent concatenates
    // all descendant text, and its buffer must be released with xmlFree. An element with no
    // children yields an empty string.
    xmlNode* child = element->children;
    if (!child) return {};
    if (!child->next && child->type == XML_TEXT_NODE && child->content)
        return reinterpret_cast<const char*>(child->content);
    xmlChar* content = xmlNodeGetContent(element);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Unlike the key-path assign, the text is not unescaped, because the parser has already resolved
// entities, and dates use the strict conversion. A ConversionError propagates out of
// decodeStartupTables.
template <class R>
void assignTableValue(R& record, const Field<R>& field, const std::string& text) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<T, int32_t>)
                record.*member = toInt(text);
            else if constexpr (std::is_same_v<T, double>)
                record.*member = toDecimal(text);
            else if constexpr (std::is_same_v<T, std::string>)
                record.*member = text;
            else
                record.*member = toDateTimeStrict(text);
        },
        field.member);
}

// Fills `record` from one ROW element.
template <class R>
void readRow(xmlNode* row, R& record) {
    const auto fields = fieldsOf<R>();
    // Bit i marks fields[i], so a record type can have at most 64 fields.
    uint64_t seen = 0;  // fields already taken from this ROW (first child wins)
    for (xmlNode* child = row->children; child; child = child->next) {
        // Text, comments and children with a namespace prefix are skipped, so "x:hotl" never fills
        // hotl.
        if (!isElement(child) || (child->ns && child->ns->prefix)) continue;
        const std::string_view name(reinterpret_cast<const char*>(child->name));
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name != name) continue;
            // A name repeated within one ROW keeps its first value. `seen` is reset for each ROW,
            // so a later ROW passed to readSingle overwrites the same field.
            if (!(seen & (uint64_t{1} << i))) {
                seen |= uint64_t{1} << i;
                assignTableValue(record, fields[i], textOf(child));
            }
            break;
        }
    }
}

template <class R>
void readSingle(xmlNode* table, R& record) {
    // Every ROW fills the same record: later ROWs overwrite the fields they contain, and fields
    // they lack keep their earlier values.
    for (xmlNode* row = table->children; row; row = row->next)
        if (isElement(row) && hasName(row, "ROW")) readRow(row, record);
}

template <class R>
void readList(xmlNode* table, std::vector<R>& list) {
    for (xmlNode* row = table->children; row; row = row->next) {
        if (!isElement(row) || !hasName(row, "ROW")) continue;
        // Appends without clearing, so a table that appears more than once, or in several result
        // elements, adds to the same list.
        list.emplace_back();
        readRow(row, list.back());
    }
}

// Tables with any other name are ignored.
void readResult(xmlNode* result, TProfile& profile) {
    for (xmlNode* table = result->children; table; table = table->next) {
        if (!isElement(table)) continue;
        if (hasName(table, "PKT"))
            readSingle(table, profile.contact);
        else if (hasName(table, "PGS"))
            readSingle(table, profile.settings);
        else if (hasName(table, "TCZ"))
            readList(table, profile.cardTypes);
        else if (hasName(table, "TCP"))
            readList(table, profile.personCategories);
        else if (hasName(table, "TCT"))
            readList(table, profile.prices);
    }
}

}  // namespace

bool decodeStartupTables(std::string_view utf8Reply, TProfile& profile) {
    // The encoding is forced to UTF-8, whatever the document declares.
    std::unique_ptr<xmlDoc, DocDeleter> doc(xmlReadMemory(utf8Reply.data(),
                                                          static_cast<int>(utf8Reply.size()),
                                                          nullptr, "UTF-8", ReaderParseOptions));
    if (!doc) return false;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return false;
    // The body is the root's first child that is not blank text; its name is not checked.
    xmlNode* body = root->children;
    while (body && isBlankText(body)) body = body->next;
    if (!body) return false;

    // Returns false when no qlPaycardStartupResult child exists, even if parsing succeeded.
    bool any = false;
    for (xmlNode* n = body->children; n; n = n->next) {
        if (!isElement(n) || !hasName(n, "qlPaycardStartupResult")) continue;
        any = true;
        readResult(n, profile);
    }
    return any;
}

// Removes prices whose tdat is before today, then the card types and person categories that only
// removed prices referred to. For example, with prices (tznr 1, tpnr 5, expired) and (1, 6,
// valid), type 1 stays because it is still used and category 5 is removed. Types and categories
// that no price ever named are kept.
void pruneExpiredPrices(TProfile& profile, const common::DateTime& today) {
    std::unordered_set<int32_t> goneTypes, goneCategories;
    std::erase_if(profile.prices, [&](const TTCT& p) {
        if (!(p.tdat < today)) return false;
        goneTypes.insert(p.tznr);
        goneCategories.insert(p.tpnr);
        return true;
    });
    // Every removed price inserts into goneTypes, so an empty set means nothing expired and
    // nothing else needs pruning.
    if (goneTypes.empty()) return;
    std::unordered_set<int32_t> usedTypes, usedCategories;
    for (const auto& p : profile.prices) {
        usedTypes.insert(p.tznr);
        usedCategories.insert(p.tpnr);
    }
    std::erase_if(profile.cardTypes, [&](const TTCZ& t) {
        return goneTypes.contains(t.tznr) && !usedTypes.contains(t.tznr);
    });
    std::erase_if(profile.personCategories, [&](const TTCP& c) {
        return goneCategories.contains(c.tpnr) && !usedCategories.contains(c.tpnr);
    });
}

}  // namespace mirandol::server
