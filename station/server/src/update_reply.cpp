/*
 * Builds the JSON request body and the URLs for the versions query and for file downloads, and
 * decodes the versions reply leniently: missing or mistyped values read as 0 or empty instead of
 * failing. LocalFileName reduces a file name from the server to its last path part, and refuses
 * absolute paths, ".." parts and embedded NUL bytes.
 */
#include "mirandol/server/update_reply.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace mirandol::server {

using nlohmann::json;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// For example, 3000000000 becomes 2147483647.
int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// An integer value: a JSON integer, a float with no fraction or a string of
// decimal digits; anything else (or nothing) reads as 0.
int64_t integerAt(const json& object, const char* key) {
    // Examples: "42" gives 42, 42.0 gives 42, 42.5 gives 0, and "+42" or " 42" give 0, because
    // from_chars accepts neither a plus sign nor whitespace. An unsigned value above the int64
    // range gives the int64 maximum.
    if (!object.is_object()) return 0;
    const auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::numeric_limits<int64_t>::max();
        return it->get<int64_t>();
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The range check comes before the cast, since casting an out-of-range double to int64_t
        // is undefined. 9e18 lies below 2^63.
        if (d >= -9e18 && d <= 9e18 && d == static_cast<double>(static_cast<int64_t>(d)))
            return static_cast<int64_t>(d);
        return 0;
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) return v;
    }
    return 0;
}

std::string textAt(const json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Numbers are rendered as JSON text, for example 3 as "3" and 1.5 as "1.5".
    if (it->is_number()) return it->dump();
    return {};
}

// Keeps '/' along with the other path characters, so slashes in a file name stay path separators.
bool allowedInPath(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

}  // namespace

// The ids are sent as JSON strings. Three int32 values take at most 11 characters each, which
// together with the fixed text fits in 128 bytes.
std::string VersionsRequestBody(int32_t projectId, int32_t softwareId, int32_t deviceId) {
    char body[128];
    std::snprintf(body, sizeof body,
                  "{\n"
                  "  \"projectid\":\"%d\",\n"
                  "  \"softwareid\":\"%d\",\n"
                  "  \"deviceid\":\"%d\"\n"
                  "}",
                  projectId, softwareId, deviceId);
    return body;
}

std::string VersionsUrl(const std::string& updateUrl) {
    std::string url = updateUrl;
    if (!url.empty() && url.back() != '/') url += '/';
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        url = "https://" + url;
    return url + "getVersions";
}

// Only the file name is percent-encoded, one byte at a time with uppercase hex, so a space becomes
// "%20". An empty `url` yields a result starting with "/".
std::string DownloadUrl(const std::string& url, const std::string& filename) {
    std::string out = url;
    if (out.empty() || out.back() != '/') out += '/';
    static const char kDigits[] = "0123456789ABCDEF";
    for (const char ch : filename) {
        const auto c = static_cast<unsigned char>(ch);
        if (allowedInPath(c)) {
            out += ch;
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

std::optional<VersionsReply> DecodeVersionsReply(std::string_view text) {
    // Parsing with exceptions off returns a discarded value for invalid text, and that value is
    // not an object.
    const json reply = json::parse(text.begin(), text.end(), nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    VersionsReply out;
    out.errorcode = clampToInt32(integerAt(reply, "errorcode"));
    out.errormessage = textAt(reply, "errormessage");
    const auto data = reply.find("versionsdata");
    // A missing or non-array versionsdata still returns errorcode and errormessage, with no files.
    if (data == reply.end() || !data->is_array()) return out;
    // The count is the smaller of versionscount and the array length. A missing or negative count
    // gives no files, and entries past the count are ignored.
    const int64_t count =
        std::min<int64_t>(integerAt(reply, "versionscount"), static_cast<int64_t>(data->size()));
    for (int64_t k = 0; k < count; ++k) {
        // An entry that is not an object yields four empty strings.
        const json& entry = (*data)[static_cast<size_t>(k)];
        out.files.push_back(TFileUpdate{textAt(entry, "filename"), textAt(entry, "hashval"),
                                        textAt(entry, "version"), textAt(entry, "url")});
    }
    return out;
}

std::optional<std::string> LocalFileName(std::string_view filename) {
    if (filename.empty() || filename.front() == '/') return std::nullopt;
    if (filename.find('\0') != std::string_view::npos) return std::nullopt;
    size_t start = 0;
    std::string_view part;
    for (;;) {
        const size_t slash = filename.find('/', start);
        // When no slash follows, substr with npos takes the rest of the name.
        part = filename.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Any ".." part anywhere is refused, so "a/../b" gives nullopt, while "a/b/c.txt" gives
        // "c.txt".
        if (part == "..") return std::nullopt;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // A trailing slash leaves an empty last part, so "a/" gives nullopt, as does a last part of
    // ".".
    if (part.empty() || part == ".") return std::nullopt;
    return std::string(part);
}

}  // namespace mirandol::server
