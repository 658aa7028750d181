// The "cut" fault: the reply announces its whole length, sends the first
// half and then the connection is closed, as when a line drops mid-transfer.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace serversim {

inline void sendCut(httplib::Response& res, std::string body, const char* contentType) {
    auto bytes = std::make_shared<const std::string>(std::move(body));
    res.set_content_provider(
        bytes->size(), contentType, [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
            const size_t half = bytes->size() / 2;
            if (offset >= half) return false;  // closes the connection
            return sink.write(bytes->data() + offset, std::min(length, half - offset));
        });
}

}  // namespace serversim
