// The software update service: "getVersions" (POST, JSON) lists the files
// of the current version with their MD5 digests and download addresses,
// and GET /files/<path> serves them.
//
//   request  {"projectid":"2", "softwareid":"1", "deviceid":"<member>"}
//   reply    {"errorcode":0, "errormessage":"", "versionscount":N,
//             "versionsdata":[{"filename":..., "hashval":..., "version":..., "url":...}]}
//
// The files come from a folder: those named in its "manifest.txt"
// ("filename | version [| url]" per line; an url column replaces the
// simulator's own download address, and may be empty), or every file of the
// folder when there is no manifest.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "faults.h"
#include "request_log.h"

namespace serversim {

struct UpdateFile {
    std::string filename;  // "/"-separated, relative to the folder
    std::string version;
    std::optional<std::string> url;  // replaces the simulator's address when given
};

// Reads the manifest (or lists the folder); throws std::runtime_error for a
// manifest naming a file that is missing or outside the folder.
std::vector<UpdateFile> listUpdateFiles(const std::filesystem::path& folder);

// MD5 of the whole file as 32 upper-case hexadecimal digits.
std::string md5Hex(const std::filesystem::path& file);

class UpdateService {
  public:
    // `user`/`password` non-empty: requests must carry this basic
    // authentication (401 otherwise).
    UpdateService(std::filesystem::path folder, int deviceId, FaultBook& faults, RequestLog& log,
                  std::string user = {}, std::string password = {});

    void mount(httplib::Server& server, const std::string& scheme);

  private:
    void getVersions(const httplib::Request& req, httplib::Response& res,
                     const std::string& scheme);
    void download(const httplib::Request& req, httplib::Response& res);
    nlohmann::json versions(const httplib::Request& req, const std::string& scheme);

    std::filesystem::path folder_;
    int deviceId_;
    FaultBook& faults_;
    RequestLog& log_;
    std::string user_, password_;
};

}  // namespace serversim
