// The photo booth table and the paths of booth photos.
#include <algorithm>
#include <cctype>
#include <system_error>

#include "common/registry.h"
#include "lenscape/foto_mat.h"

namespace {

constexpr const char* kKey = "Software\\Trevalt\\MV618\\Parameters";
constexpr const char* kDefaultShare = "FotoDir";
constexpr const char* kDefaultExtension = "JPG";
constexpr const char* kDefaultMountRoot = "/mnt";

bool SameLetters(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// One name inside a folder: nothing that could reach another folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The booths' shares are Windows folders, where names match whatever their
// letter case; a mounted copy may not be, so a name not found as typed is
// looked for in its folder regardless of case.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
    const std::string wanted = path.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == wanted.size() &&
            std::equal(name.begin(), name.end(), wanted.begin(), SameLetters))
            return entry.path();
    }
    return path;
}

}  // namespace

void CFotoMat::CreateFotoMatList() {
    const common::Registry registry;
    automats_.clear();
    for (int n = 1; n <= kMaxAutomats; ++n) {
        const std::string number = std::to_string(n);
        // An empty host name would make every ID its own; it counts as none.
        const auto host = registry.readString(kKey, "FotoAutomat" + number);
        if (!host || host->empty()) continue;
        automats_.push_back(
            {*host, registry.readString(kKey, "Share" + number).value_or(kDefaultShare),
             registry.readString(kKey, "BitmapType" + number).value_or(kDefaultExtension)});
    }
    mountRoot_ = registry.readString(kKey, "MountRoot").value_or(kDefaultMountRoot);
}

const FotoAutomat* CFotoMat::FindAutomat(const std::string& id) const {
    for (const FotoAutomat& automat : automats_) {
        const std::string& host = automat.host;
        if (id.size() >= host.size() &&
            std::equal(host.begin(), host.end(), id.begin(), SameLetters))
            return &automat;
    }
    return nullptr;
}

std::string CFotoMat::SharePath(const FotoAutomat& automat, const std::string& id) {
    return "\\\\" + automat.host + "\\" + automat.share + "\\" + id + "." + automat.extension;
}

std::optional<std::filesystem::path> CFotoMat::LocalPath(const std::filesystem::path& root,
                                                         const FotoAutomat& automat,
                                                         const std::string& id) {
    const std::string file = id + "." + automat.extension;
    if (!PlainName(automat.host) || !PlainName(automat.share) || !PlainName(id) ||
        !PlainName(automat.extension) || !PlainName(file))
        return std::nullopt;
    return FindIgnoringCase(root / automat.host / automat.share / file);
}
