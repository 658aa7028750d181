/*
 * Parses a windows-1252 SOAP request with libxml2 into a SoapRequest and builds windows-1252
 * replies. parseRequest converts the body to UTF-8 first and walks Envelope, Body and pcard by
 * local name. It takes the first element below pcard as the operation, splits its qlid and pinc
 * attributes from the rest, and collects its element children in order. ReplyWriter gathers UTF-8
 * child elements and wraps them in the envelope only in finish(), which converts the whole
 * document at once.
 */
#include "soap_message.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "wire_text.h"

namespace serversim {

namespace {

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// libxml gives null for absent text; that becomes an empty string.
std::string toString(const xmlChar* s) {
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string localName(const xmlNode* n) {
    return toString(n->name);
}

std::string qualifiedName(const xmlNode* n) {
    std::string name = toString(n->name);
    // The prefix is kept, so "ns:qlPaycardProduce" stays distinct from "qlPaycardProduce".
    if (n->ns && n->ns->prefix) return toString(n->ns->prefix) + ":" + name;
    return name;
}

// Skips text, comment and other non-element nodes, such as the whitespace between tags.
const xmlNode* firstElement(const xmlNode* n) {
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

std::string textOf(const xmlNode* n) {
    // Takes all text below the node joined together; the libxml buffer is freed after copying.
    xmlChar* content = xmlNodeGetContent(n);
    std::string s = toString(content);
    xmlFree(content);
    return s;
}

// Only the first element child is checked, by local name. Any namespace prefix is accepted, but a
// different element in first place is an error.
const xmlNode* expectChild(const xmlNode* parent, const char* name) {
    const xmlNode* n = firstElement(parent ? parent->children : nullptr);
    if (!n || localName(n) != name)
        throw RequestError(std::string("element \"") + name + "\" expected");
    return n;
}

}  // namespace

const std::string* SoapRequest::child(std::string_view name) const {
    for (const auto& [k, v] : children)
        if (k == name) return &v;
    return nullptr;
}

const std::string* SoapRequest::attribute(std::string_view name) const {
    for (const auto& [k, v] : attributes)
        if (k == name) return &v;
    return nullptr;
}

SoapRequest parseRequest(std::string_view body) {
    // The text is turned into UTF-8 here, so the parser is told to ignore the
    // windows-1252 declaration.
    std::string utf8 = cp1252ToUtf8(body);
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "request.xml", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) throw RequestError("request is not well-formed XML");
    const xmlNode* envelope = xmlDocGetRootElement(doc.get());
    if (!envelope || localName(envelope) != "Envelope") throw RequestError("no SOAP envelope");
    const xmlNode* body_ = expectChild(envelope, "Body");
    const xmlNode* pcard = expectChild(body_, "pcard");
    const xmlNode* op = firstElement(pcard->children);
    if (!op) throw RequestError("no operation element");

    SoapRequest request;
    request.element = qualifiedName(op);
    for (const xmlAttr* a = op->properties; a; a = a->next) {
        std::string name = toString(a->name);
        xmlChar* v = xmlNodeListGetString(doc.get(), a->children, 1);
        std::string value = toString(v);
        xmlFree(v);
        if (name == "qlid")
            request.qlid = value;
        else if (name == "pinc")
            request.pinc = value;
        else
            request.attributes.emplace_back(name, value);
    }
    // Both "<op/>" and "<op></op>" count as self-closing, but "<op> </op>" does not, because its
    // whitespace is a text child.
    request.selfClosing = op->children == nullptr;
    // Repeated child names are all kept in order; child() returns the first match.
    for (const xmlNode* c = firstElement(op->children); c; c = firstElement(c->next))
        request.children.emplace_back(qualifiedName(c), textOf(c));
    return request;
}

ReplyWriter::ReplyWriter(std::string element) : element_(std::move(element)) {}

ReplyWriter& ReplyWriter::value(std::string_view name, std::string_view text) {
    body_ += "<";
    body_ += name;
    body_ += ">";
    // Only the text is escaped; the element name is written as given.
    body_ += protocolEscape(text);
    body_ += "</";
    body_ += name;
    body_ += ">";
    return *this;
}

ReplyWriter& ReplyWriter::value(std::string_view name, long long number) {
    return value(name, std::to_string(number));
}

ReplyWriter& ReplyWriter::raw(std::string_view markup) {
    body_ += markup;
    return *this;
}

std::string ReplyWriter::finish() const {
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><";
    doc += element_ + ">" + body_ + "</" + element_ + "></soap:Body></soap:Envelope>\r\n";
    // finish() is const and leaves body_ untouched, so it may be called more than once.
    return utf8ToCp1252(doc);
}

std::string tableMarkup(std::string_view table,
                        const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
    std::string out = "<" + std::string(table) + ">";
    for (const auto& row : rows) {
        out += "<ROW>";
        for (const auto& [field, text] : row)
            out += "<" + field + ">" + xmlEscape(text) + "</" + field + ">";
        out += "</ROW>";
    }
    return out + "</" + std::string(table) + ">";
}

std::string refusalReply(const std::string& replyElement, int rslt, std::string_view info) {
    // rslt is written before info, the order the reply layout puts them in.
    return ReplyWriter(replyElement).value("rslt", rslt).value("info", info).finish();
}

}  // namespace serversim
