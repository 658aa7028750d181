// The software update service's wire: the "getVersions" request, its reply
// and the download addresses of the listed files.
//
// Request (HTTP POST to VersionsUrl, Content-Type application/json), five
// lines joined by LF, no line end after the last; the numbers travel as
// JSON strings:
//
//   {
//     "projectid":"2",
//     "softwareid":"1",
//     "deviceid":"10234"
//   }
//
// Reply (read only after HTTP status 200):
//
//   {"errorcode":0, "errormessage":"", "versionscount":N,
//    "versionsdata":[{"filename":"Mirandol/Hinweise.txt", "hashval":"<MD5, 32 upper-case hex>",
//                     "version":"2026.12", "url":"https://host/files"}, ...]}
//
// A missing text reads as empty, a missing integer as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirandol::server {

// One entry of the update list.
struct TFileUpdate {
    std::string filename;  // "/"-separated; only its last part names the local file
    std::string hashval;   // MD5 of the content, 32 upper-case hexadecimal digits
    std::string version;   // shown for the program's own file
    std::string url;       // base address of the download; empty: not to be fetched
    bool needed = true;    // the local file is missing or has another digest
    bool ready = false;    // a copy with the right digest already lies in Update
};

struct VersionsReply {
    int32_t errorcode = 0;  // 0 = success; anything else: the service refuses
    std::string errormessage;
    std::vector<TFileUpdate> files;  // "versionscount" entries of "versionsdata"
};

// The station's identity towards the service.
inline constexpr int32_t kUpdateProjectId = 2;
inline constexpr int32_t kUpdateSoftwareId = 1;

std::string VersionsRequestBody(int32_t projectId, int32_t softwareId, int32_t deviceId);

// "Update URL" with a "/" appended when it does not end in one (unless it is
// empty), "https://" put in front when it names neither http:// nor
// https:// (ignoring case), then "getVersions".
std::string VersionsUrl(const std::string& updateUrl);

// The entry's url, one "/" unless it already ends in one, then the file
// name. Characters that cannot stand in a URL path (blanks, non-ASCII, "%",
// "?", "#" ...) are percent-encoded; "/" stays.
std::string DownloadUrl(const std::string& url, const std::string& filename);

// Decodes a status-200 reply text; none when it is not a JSON object.
// Integers may also come as decimal strings; texts may also come as
// numbers. Only entries that "versionsdata" really holds are read, at most
// "versionscount" of them.
std::optional<VersionsReply> DecodeVersionsReply(std::string_view text);

// The local file name of a service file name: its last "/"-separated part.
// None for names that could leave the Update folder: absolute paths, any
// ".." part, and last parts that are empty, "." or "..", or hold a NUL.
std::optional<std::string> LocalFileName(std::string_view filename);

}  // namespace mirandol::server
