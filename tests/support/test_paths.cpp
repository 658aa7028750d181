/*
 * Finds build outputs and source files through environment variables, makes scratch folders, picks
 * a loopback port and reads or writes whole files. Setup failures throw std::runtime_error.
 */
#include "testsupport/test_paths.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace {
// An unset or empty variable throws, naming it, instead of yielding a relative path.
std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set");
    return value;
}
}  // namespace

std::filesystem::path binPath(const std::string& name) { return fromEnv("MIRANDOL_BIN_DIR") / name; }

std::filesystem::path sourcePath(const std::string& relative) {
    return fromEnv("MIRANDOL_SOURCE_DIR") / relative;
}

TempDir::TempDir() {
    // mkdtemp fills in the trailing XXXXXX in place, so path_ is taken from the changed pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirandol-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Port 0 lets the kernel choose; getsockname reads it back. Closing frees it without reserving it.
int freeTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("bind failed");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace testsupport
