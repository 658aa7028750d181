// Requests and replies of the guest-card server.
//
// A request (windows-1252 on the wire):
//
//   <?xml ... ?>
//   <soap:Envelope xmlns:...>
//     <soap:Body>
//       <pcard>
//         <OPERATION qlid="MEMBER" pinc="PIN" [attributes]>   (or "/>")
//           <child>value</child> ...
//         </OPERATION>
//       </pcard>
//     </soap:Body>
//   </soap:Envelope>
//
// A reply puts the result element (OPERATION's reply name) directly under
// the SOAP body; "rslt" comes first, then "info" for a refusal or the
// values of the operation. Text values found by key path are written with
// the stations' second escaping layer (protocolEscape); the rows of the
// startup tables carry plain XML text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serversim {

class RequestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SoapRequest {
    std::string element;     // operation element, e.g. "qlPaycardProduce"
    std::string qlid, pinc;  // attribute texts as the XML parser gives them
    std::vector<std::pair<std::string, std::string>> attributes;  // the other attributes
    std::vector<std::pair<std::string, std::string>> children;    // name, parsed text
    bool selfClosing = false;  // the operation element had no children at all

    const std::string* child(std::string_view name) const;
    const std::string* attribute(std::string_view name) const;
};

// Parses a request body given as windows-1252 bytes. Throws RequestError
// when the body is not well-formed or lacks the envelope structure.
SoapRequest parseRequest(std::string_view body);

class ReplyWriter {
  public:
    explicit ReplyWriter(std::string element);
    // <name>value</name> with the value in the stations' escaping.
    ReplyWriter& value(std::string_view name, std::string_view text);
    ReplyWriter& value(std::string_view name, long long number);
    // Markup written as it stands (already escaped).
    ReplyWriter& raw(std::string_view markup);
    // The whole reply document as windows-1252 bytes.
    std::string finish() const;

  private:
    std::string element_;
    std::string body_;  // UTF-8 until finish()
};

// <TABLE><ROW><field>text</field>...</ROW>...</TABLE> with plain XML text.
std::string tableMarkup(std::string_view table,
                        const std::vector<std::vector<std::pair<std::string, std::string>>>& rows);

// A reply that refuses the request: rslt and the message.
std::string refusalReply(const std::string& replyElement, int rslt, std::string_view info);

}  // namespace serversim
