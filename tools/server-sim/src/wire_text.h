// Text as it travels to and from the guest-card server: windows-1252 bytes
// on the wire, UTF-8 inside the simulator, and the two escaping layers the
// stations put on text values.
#pragma once

#include <string>
#include <string_view>

namespace serversim {

// windows-1252 bytes to UTF-8. The five codes the code page leaves unused
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to windows-1252; characters the code page cannot hold become "?".
// Each byte of an invalid UTF-8 sequence counts as one such character.
std::string utf8ToCp1252(std::string_view text);

// Characters that may stand in XML character data and attribute values.
std::string xmlEscape(std::string_view text);

// The stations escape text values a second time before the XML layer sees
// them: "<", ">", '"', "'" become entities, then every "&" becomes "&amp;"
// (also those of the entities just made). The result is plain XML text, so
// a reply value written this way reads back as the original after the XML
// parser and the stations' second decoding pass.
std::string protocolEscape(std::string_view text);

// The inverse pass applied after the XML parser: "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;" in this order, matched without regard to case.
std::string protocolUnescape(std::string_view text);

}  // namespace serversim
