// Parser settings shared by the streaming scan and the startup document.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

namespace mirandol::server {

// The reply has already been taken as windows-1252 and turned into UTF-8,
// so its own encoding declaration must not be obeyed. No network access,
// no messages on standard error.
inline constexpr int ReaderParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

inline void ignoreReaderError(void*, xmlErrorPtr) {}

inline void silenceErrors(xmlTextReaderPtr reader) {
    xmlTextReaderSetStructuredErrorHandler(reader, ignoreReaderError, nullptr);
}

}  // namespace mirandol::server
