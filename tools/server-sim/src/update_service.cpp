/*
 * Serves the software update service over HTTP. mount routes POST .../getVersions to getVersions
 * and GET /files/<path> to download. getVersions checks the optional basic authentication;
 * versions then validates the JSON request and lists the files from listUpdateFiles, each with the
 * digest that md5Hex computes. Both handlers log the request first and take at most one fault from
 * the FaultBook, which can delay, hang, replace, corrupt or cut the reply. File names from the
 * manifest and from download paths pass through inside before they are opened.
 */
#include "update_service.h"

#include "cut_reply.h"

#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace serversim {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A Hang fault blocks for at most this long before answering 503.
constexpr auto kHangLimit = std::chrono::minutes(10);

// Only spaces, tabs and carriage returns are stripped; a line holding nothing else gives an empty
// string.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The file of a "/"-separated name inside the folder, or nothing when the
// name would leave it.
std::optional<fs::path> inside(const fs::path& folder, const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Normalizing first lets "a/../b" through as "b", while "../x" and "a/../../x" still start
    // with ".." and are refused.
    fs::path relative = fs::path(name).lexically_normal();
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    return folder / relative;
}

// Ids may arrive as strings or integers: both 2 and "2" give "2"; any other type gives an empty
// string.
std::string textOf(const json& j, const char* key) {
    if (!j.contains(key)) return {};
    const json& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return {};
}

}  // namespace

std::string md5Hex(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // The unique_ptr frees the context whichever way the function leaves.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    char buffer[65536];
    // The last, partial read still counts, because gcount gives the bytes actually read; the loop
    // ends once the stream fails.
    while (in) {
        in.read(buffer, sizeof buffer);
        EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(in.gcount()));
    }
    // MD5 gives 16 bytes, so the result has 32 digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

std::vector<UpdateFile> listUpdateFiles(const fs::path& folder) {
    std::vector<UpdateFile> files;
    // An unset or missing folder lists nothing rather than failing.
    if (folder.empty() || !fs::is_directory(folder)) return files;
    fs::path manifest = folder / "manifest.txt";
    if (!fs::exists(manifest)) {
        // Without a manifest, every regular file below the folder is listed by its "/"-separated
        // relative name, with no version and no url, sorted by name.
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                files.push_back({e.path().lexically_relative(folder).generic_string(), "", {}});
        std::sort(files.begin(), files.end(),
                  [](const auto& a, const auto& b) { return a.filename < b.filename; });
        return files;
    }
    std::ifstream in(manifest);
    std::string line;
    // Blank and comment lines are counted too, so error messages give the line number as it
    // appears in the manifest.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, '|');) cells.push_back(trim(cell));
        // getline yields no empty cell after a final separator, so one is added here: "app.bin |
        // 2.1 |" gives an empty url, which then replaces the simulator's address, while "app.bin |
        // 2.1" gives none.
        if (line.back() == '|') cells.emplace_back();
        UpdateFile f{cells[0], cells.size() > 1 ? cells[1] : "", std::nullopt};
        if (cells.size() > 2) f.url = cells[2];
        auto path = inside(folder, f.filename);
        // One line naming a missing file, or a file outside the folder, stops the whole listing
        // with an exception.
        if (!path || !fs::is_regular_file(*path))
            throw std::runtime_error(manifest.string() + ":" + std::to_string(number) +
                                     ": no file " + f.filename);
        files.push_back(std::move(f));
    }
    return files;
}

UpdateService::UpdateService(fs::path folder, int deviceId, FaultBook& faults, RequestLog& log,
                             std::string user, std::string password)
    : folder_(std::move(folder)),
      deviceId_(deviceId),
      faults_(faults),
      log_(log),
      user_(std::move(user)),
      password_(std::move(password)) {}

void UpdateService::mount(httplib::Server& server, const std::string& scheme) {
    // The pattern accepts any path prefix before "/getVersions".
    server.Post(R"((/.*)?/getVersions)",
                [this, scheme](const auto& req, auto& res) { getVersions(req, res, scheme); });
    server.Get(R"(/files/(.+))", [this](const auto& req, auto& res) { download(req, res); });
}

json UpdateService::versions(const httplib::Request& req, const std::string& scheme) {
    // Parsing without exceptions: text that is not JSON gives a discarded value, which is not an
    // object, so it ends in error 1 like any other non-object body.
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return {{"errorcode", 1}, {"errormessage", "Ungültige Anfrage"}};
    if (textOf(body, "projectid") != "2" || textOf(body, "softwareid") != "1")
        return {{"errorcode", 2}, {"errormessage", "Unbekanntes Projekt"}};
    std::string device = textOf(body, "deviceid");
    if (device != std::to_string(deviceId_))
        return {{"errorcode", 3},
                {"errormessage", "Gerät " + device + " ist nicht freigeschaltet"}};
    // Download addresses are built from the request's Host header and the scheme given to mount,
    // so they point back at the address the client used.
    std::string base = scheme + "://" + req.get_header_value("Host") + "/files";
    json data = json::array();
    // Errors from listUpdateFiles or md5Hex are thrown out of here, and getVersions turns them
    // into a 500.
    for (const auto& f : listUpdateFiles(folder_)) {
        data.push_back({{"filename", f.filename},
                        {"hashval", md5Hex(*inside(folder_, f.filename))},
                        {"version", f.version},
                        {"url", f.url ? *f.url : base}});
    }
    return {{"errorcode", 0},
            {"errormessage", ""},
            {"versionscount", data.size()},
            {"versionsdata", data}};
}

void UpdateService::getVersions(const httplib::Request& req, httplib::Response& res,
                                const std::string& scheme) {
    // Every request is logged, including those then refused for authentication.
    log_.add(req, "getversions");
    if (!user_.empty()) {
        std::string expected = httplib::make_basic_authentication_header(user_, password_).second;
        // The header must match the expected value exactly.
        if (req.get_header_value("Authorization") != expected) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"updates\"");
            return;
        }
    }
    // The fault is taken only after authentication passes, so a refused request does not use it
    // up. Any delay comes before the reply is built.
    std::optional<Fault> fault = faults_.take("getversions");
    if (fault && fault->delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    json reply;
    try {
        reply = versions(req, scheme);
    } catch (const std::exception& e) {
        res.status = 500;
        res.set_content(e.what(), "text/plain");
        return;
    }
    std::string text = reply.dump(1);
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Hang:
                // Blocks through the FaultBook for up to kHangLimit, then answers 503.
                faults_.hang(kHangLimit);
                res.status = 503;
                return;
            case FaultKind::HttpStatus:
                res.status = fault->status;
                res.set_content("simulated HTTP status", "text/plain");
                return;
            case FaultKind::Refuse:
                // Refuse keeps status 200 and replaces the body with an error reply that carries
                // the fault's code and message.
                text = json{{"errorcode", fault->rslt}, {"errormessage", fault->info}}.dump(1);
                break;
            case FaultKind::Raw:
                text = fault->body;
                break;
            case FaultKind::BrokenXml:
            case FaultKind::Corrupt:
                // Cutting the text in half leaves the JSON unterminated.
                text = text.substr(0, text.size() / 2);
                break;
            case FaultKind::Cut:
                sendCut(res, std::move(text), "application/json");
                return;
            case FaultKind::Delay:
                break;
        }
    }
    res.set_content(text, "application/json");
}

void UpdateService::download(const httplib::Request& req, httplib::Response& res) {
    log_.add(req, "download");
    auto path = inside(folder_, req.matches[1].str());
    // An unknown or escaping path gets 404 before a fault is taken, so such requests do not use
    // one up.
    if (!path || !fs::is_regular_file(*path)) {
        res.status = 404;
        return;
    }
    std::optional<Fault> fault = faults_.take("download");
    if (fault && fault->delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    std::ifstream in(*path, std::ios::binary);
    // The whole file is read into memory before any fault changes it.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Hang:
                faults_.hang(kHangLimit);
                res.status = 503;
                return;
            case FaultKind::HttpStatus:
                res.status = fault->status;
                return;
            case FaultKind::Raw:
                bytes = fault->body;
                break;
            case FaultKind::Corrupt:
            case FaultKind::BrokenXml:
                // A different byte in the middle: the digest no longer matches.
                if (bytes.empty())
                    bytes = "x";
                else
                    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
                break;
            case FaultKind::Cut:
                sendCut(res, std::move(bytes), "application/octet-stream");
                return;
            // Refuse and Delay send the file unchanged; Delay has already slept above.
            case FaultKind::Refuse:
            case FaultKind::Delay:
                break;
        }
    }
    res.set_content(bytes, "application/octet-stream");
}

}  // namespace serversim
