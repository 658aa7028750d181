/*
 * Computes MD5 digests as uppercase hexadecimal text, either streamed from a file or over bytes
 * held in memory, both through OpenSSL's EVP interface. FileMd5 feeds the file in chunks into one
 * digest context, and HasDigest compares its result with an expected text. The descriptor and
 * context holders release their resources on every early return.
 */
#include "mirandol/server/file_digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace mirandol::server {

namespace {

struct MdDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Two characters per byte, high nibble first: the byte 0xA5 gives "A5", and a 16-byte MD5 gives 32
// characters.
std::string hex(const unsigned char* digest, unsigned length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * length);
    for (unsigned i = 0; i < length; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> FileMd5(const std::filesystem::path& file) {
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return std::nullopt;
    struct stat st {};
    // Directories, devices and pipes give no digest; only a regular file is hashed.
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
    // Large reads: the program file is hashed at every check.
    static constexpr size_t kChunk = 1 << 17;
    auto buffer = std::make_unique<unsigned char[]>(kChunk);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.get(), kChunk);
        // A read interrupted by a signal is retried; any other read error gives no digest.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
    return hex(digest, length);
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return hex(digest, length);
}

// This is an exact text comparison, so the expected digest must be uppercase hex; a file that
// cannot be read never matches.
bool HasDigest(const std::filesystem::path& file, const std::string& digest) {
    const auto actual = FileMd5(file);
    return actual && *actual == digest;
}

}  // namespace mirandol::server
