/*
 * Starts a private CUPS scheduler and collects what it prints. The constructor makes the folder
 * tree, picks a port and writes the configuration, the backend script and both queues. It then
 * starts a copy of cupsd and waits, woken by log writes, until the port takes connections. The
 * backend writes each document under a temporary name and renames it, so jobs() sees only finished
 * files and waitForJob wakes on the rename.
 */
#include "testsupport/print_server.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsHelpers = "/usr/lib/cups/daemon";  // cups-exec runs every backend
constexpr const char* kBackend = "pdfout";

// The backend: called without arguments it names its device; with a job it
// copies the document (its file argument, else standard input) into the
// folder of its device URI "pdfout:/folder", as job-<id>.pdf once complete.
constexpr const char* kBackendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct pdfout "Unknown" "PDF documents into a folder"'; exit 0; fi
dir="${DEVICE_URI#pdfout:}"
out="$dir/job-$1.pdf"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi || exit 1
chmod 0644 "$out.part" && mv "$out.part" "$out"
)";

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Waits for a change in `folder` (inotify) or the end of `timeout`.
class FolderWatch {
  public:
    // If inotify_init1 fails, fd_ stays negative; poll ignores a negative descriptor, so wait then
    // simply sleeps for the timeout.
    explicit FolderWatch(const fs::path& folder, uint32_t events)
        : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), events);
    }
    ~FolderWatch() {
        if (fd_ >= 0) close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Returns on the first event or at the timeout. The events are drained and discarded, and the
    // non-blocking descriptor ends the draining loop once nothing is left, because callers look at
    // the files themselves.
    void wait(std::chrono::milliseconds timeout) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) > 0) {
            char buffer[4096];
            while (read(fd_, buffer, sizeof buffer) > 0) {
            }
        }
    }

  private:
    int fd_;
};

}  // namespace

PrintServer::PrintServer() : output_(dir_ / "out") {
    for (const char* sub : {"out", "root", "spool", "cache", "state", "log", "tmp", "bin/backend"})
        fs::create_directories(dir_ / sub);
    port_ = freeTcpPort();
    writeConfiguration();
    // The watch is set up before cupsd starts, so even its first log writes wake the loop below.
    FolderWatch logs(dir_ / "log", IN_MODIFY | IN_CREATE);
    // A copy of the scheduler: a confinement profile that the system keeps
    // for its own scheduler (AppArmor's, by path) would not let it run the
    // backend from this folder.
    const fs::path cupsd = dir_ / "cupsd";
    fs::copy_file(kCupsd, cupsd);
    cupsd_ = std::make_unique<ChildProcess>(
        cupsd.string(), std::vector<std::string>{"-f", "-c", (dir_ / "cupsd.conf").string(), "-s",
                                         (dir_ / "cups-files.conf").string()});
    const std::string server = "127.0.0.1:" + std::to_string(port_);
    setenv("CUPS_SERVER", server.c_str(), 1);
    // Gives up after 20 seconds, or at once when cupsd has exited; each turn waits at most 100 ms,
    // less when a log file changes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!accepts(port_)) {
        if (!cupsd_->running() || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("cupsd did not start; see " + (dir_ / "log").string());
        logs.wait(std::chrono::milliseconds(100));
    }
}

PrintServer::~PrintServer() {
    if (cupsd_) cupsd_->terminate();
}

// A function-local static is made on the first call only; if its constructor throws, the next call
// tries again.
PrintServer& PrintServer::Shared() {
    static PrintServer server;
    return server;
}

// Listens only on loopback and allows every request without authentication; every path the
// scheduler writes goes under the temporary folder, and only DataDir points at the system's CUPS
// data.
void PrintServer::writeConfiguration() {
    const fs::path d = dir_.path();
    writeFile(d / "cupsd.conf",
              "Listen 127.0.0.1:" + std::to_string(port_) +
                  "\nLogLevel info\nMaxLogSize 0\nBrowsing No\nDefaultAuthType None\n"
                  "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                  "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                  "</Policy>\n");
    std::string files =
        "ServerRoot " + (d / "root").string() + "\nRequestRoot " + (d / "spool").string() +
        "\nCacheDir " + (d / "cache").string() + "\nStateDir " + (d / "state").string() +
        "\nTempDir " + (d / "tmp").string() + "\nServerBin " + (d / "bin").string() +
        "\nDataDir /usr/share/cups\nAccessLog " + (d / "log/access_log").string() + "\nErrorLog " +
        (d / "log/error_log").string() + "\nPageLog " + (d / "log/page_log").string() +
        "\nPrintcap " + (d / "printcap").string() + "\n";
    // As root the scheduler runs its helpers as "lp"; the backend is private
    // (0700), which makes it run as root. Anyone else runs everything as
    // themselves, and must say so.
    if (geteuid() != 0) {
        const passwd* user = getpwuid(geteuid());
        const group* grp = getgrgid(getegid());
        if (user) files += std::string("User ") + user->pw_name + "\n";
        if (grp) files += std::string("Group ") + grp->gr_name + "\n";
    }
    writeFile(d / "cups-files.conf", files);

    const fs::path backend = d / "bin/backend" / kBackend;
    writeFile(backend, kBackendScript);
    // Replacing the mode with owner_all gives 0700, the private mode described above, and makes
    // the script executable.
    fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);
    // ServerBin is the temporary bin folder, so the scheduler reaches the system's helper programs
    // through this link as bin/daemon.
    fs::create_directory_symlink(kCupsHelpers, d / "bin/daemon");

    // An output folder /tmp/t/out gives pdfout:/tmp/t/out; the script strips "pdfout:" from
    // DEVICE_URI. Both queues share it.
    const std::string uri = std::string(kBackend) + ":" + output_.string();
    writeFile(d / "root/printers.conf",
              std::string("<Printer ") + kQueue + ">\nDeviceURI " + uri +
                  "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n<Printer " + kClosedQueue +
                  ">\nDeviceURI " + uri + "\nState Idle\nAccepting No\nShared No\n</Printer>\n");
}

// Only names job-<number>.pdf count, so .part files are skipped; sorting by the number atol reads
// puts job-10 after job-9, which sorting names would not.
std::vector<fs::path> PrintServer::jobs() const {
    std::vector<std::pair<long, fs::path>> found;
    for (const auto& entry : fs::directory_iterator(output_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("job-", 0) == 0 && entry.path().extension() == ".pdf")
            found.emplace_back(std::atol(name.c_str() + 4), entry.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (auto& [id, path] : found) paths.push_back(std::move(path));
    return paths;
}

// The watch exists before the first look, so a rename in between still wakes it; waits last at
// most 500 ms. With count 2, the third document is returned once it exists.
std::optional<fs::path> PrintServer::waitForJob(std::size_t count,
                                                std::chrono::milliseconds timeout) {
    FolderWatch watch(output_, IN_MOVED_TO);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto all = jobs();
        if (all.size() > count) return all.back();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        watch.wait(std::min(left, std::chrono::milliseconds(500)));
    }
}

}  // namespace testsupport
