/*
 * Sends printer commands to a card printer over a raw port, which is either a Zorlink32 port
 * picked by an LPT or COM name or any other path opened as a file for writing. RawPort::Open makes
 * that choice, and the destructor releases whichever of the two handles it holds.
 * CardPrinter::Attach only checks that the port opens and then keeps the names. Each command opens
 * a fresh RawPort, writes, and closes it again on return. WriteCommand wraps a two-letter command
 * in ESC and CR, while SendCommand writes the caller's bytes unchanged.
 */
#include "card_printer.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <zorlink32.h>

#include "common/write_all.h"

namespace vendrix {

namespace {

constexpr int32_t kFirstParallelPort = 301;
constexpr int32_t kRawPortBaud = 19200;

// "LPT2" -> 302, "COM1" -> 0; nullopt for anything else.
std::optional<int32_t> PortNumber(const std::string& name) {
    // Names shorter than four characters, such as "LPT", are never port names.
    if (name.size() < 4) return std::nullopt;
    const bool lpt = strncasecmp(name.c_str(), "LPT", 3) == 0;
    const bool com = strncasecmp(name.c_str(), "COM", 3) == 0;
    if (!lpt && !com) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(name.c_str() + 3, &end, 10);
    // Only numbers 1..99 are accepted, with an optional trailing colon: "COM3:" gives 2 and "LPT1"
    // gives 301. Names such as "COM0" or "COM3x" fall through and are opened as file paths.
    if (n < 1 || n > 99 || (*end != '\0' && !(end[0] == ':' && end[1] == '\0'))) return std::nullopt;
    return lpt ? kFirstParallelPort + static_cast<int32_t>(n) - 1 : static_cast<int32_t>(n) - 1;
}

bool WriteCommand(const std::string& rawPort, std::string_view text, int32_t* error) {
    std::string bytes = "\x1b";
    bytes.append(text);
    bytes.push_back('\r');
    const auto port = RawPort::Open(rawPort);
    const bool ok = port && port->Write(bytes);
    // A failure that leaves errno at 0 is reported as EIO, so the error is never 0 when the write
    // fails.
    if (error) *error = ok ? 0 : (errno != 0 ? errno : EIO);
    return ok;
}

}  // namespace

std::unique_ptr<RawPort> RawPort::Open(const std::string& name) {
    if (const auto number = PortNumber(name)) {
        const int32_t comm = GetCommHandle();
        if (comm < 0) return nullptr;
        // When the port fails to open, the comm handle just taken is closed so it is not left
        // behind.
        if (ZR_OpenPort(comm, *number, kRawPortBaud) < 0) {
            CloseZRHandle(comm);
            return nullptr;
        }
        // -1 marks the handle that is not used; the destructor and Write test for it.
        return std::unique_ptr<RawPort>(new RawPort(comm, -1));
    }
    if (name.empty()) return nullptr;
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<RawPort>(new RawPort(-1, fd));
}

RawPort::~RawPort() {
    if (comm_ >= 0) CloseZRHandle(comm_);
    if (fd_ >= 0) ::close(fd_);
}

bool RawPort::Write(std::string_view bytes) {
    // errno is cleared first, so that an errno seen after a failure comes from this write.
    errno = 0;
    if (comm_ >= 0)
        return ZR_WritePort(comm_, bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
    return common::WriteAll(fd_, bytes);
}

std::unique_ptr<CardPrinter> CardPrinter::Attach(const std::string& printerName,
                                                 const std::string& rawPort) {
    // The port is opened only as a check and closed again at once; later commands each open it
    // anew.
    if (!RawPort::Open(rawPort)) return nullptr;
    return std::unique_ptr<CardPrinter>(new CardPrinter(printerName, rawPort));
}

bool CardPrinter::SendCommand(std::string_view command, int32_t* error) const {
    // Commands come complete with ESC and CR, as the maker's library takes them.
    const auto port = RawPort::Open(rawPort_);
    const bool ok = port && port->Write(command);
    if (error) *error = ok ? 0 : (errno != 0 ? errno : EIO);
    return ok;
}

bool CardPrinter::EjectCard(int32_t* error) const {
    return WriteCommand(rawPort_, "ME", error);
}

bool CardPrinter::MovePrintReady(int32_t* error) const {
    return WriteCommand(rawPort_, "MR", error);
}

}  // namespace vendrix
