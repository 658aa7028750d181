// zrtool [options] COMMAND [ARGS]
//
//   --port N         port number as the device library numbers them
//                    (COM1 = 0, LPT1 = 301, USB1 = 401, 500 = none)
//   --tcp HOST:PORT  a device on the network (IPv4 address)
//   --baud N         baud rate of a serial port (default 38400)
//   --binary, --bll4, --sio, --opos   link modes
//   --timeout MS     answer time limit
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zorlink32.h"
#include "zrtool.h"

namespace zrtool {

// "0A1F" gives {0x0A, 0x1F}; an odd length fails at once, and a pair that strtoul does not read to
// its end, such as "1G", stops the loop with *ok false, so callers must check ok before using the
// bytes.
std::vector<uint8_t> parseHex(const std::string& text, bool* ok) {
    std::vector<uint8_t> out;
    *ok = text.size() % 2 == 0;
    for (size_t i = 0; *ok && i < text.size(); i += 2) {
        char* end = nullptr;
        std::string pair = text.substr(i, 2);
        unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        *ok = end && *end == 0;
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Two upper-case digits per byte, with t holding them plus the terminator; length 0 gives an empty
// string.
std::string toHex(const uint8_t* bytes, int32_t length) {
    std::string s;
    char t[3];
    for (int32_t i = 0; i < length; ++i) {
        std::snprintf(t, sizeof t, "%02X", bytes[i]);
        s += t;
    }
    return s;
}

// Always returns 1, so a command can return fail(...) directly as the program's exit status.
int fail(const std::string& what, int32_t code) {
    std::fprintf(stderr, "zrtool: %s: error %d (%s)\n", what.c_str(), code,
                 ZR_GetErrorMessage(code));
    return 1;
}

}  // namespace zrtool

namespace {

void usage(const zrtool::Registry& registry) {
    std::fprintf(stderr,
                 "usage: zrtool (--port N | --tcp HOST:PORT) [--baud N] [--binary] [--bll4] "
                 "[--sio] [--opos] [--timeout MS] COMMAND [ARGS]\ncommands:\n");
    // Commands appear in registration order: link, then service, then carrier.
    for (const auto& c : registry)
        std::fprintf(stderr, "  %-14s %-18s %s\n", c.name.c_str(), c.usage.c_str(), c.help.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    zrtool::Registry registry;
    zrtool::registerLinkCommands(registry);
    zrtool::registerServiceCommands(registry);
    zrtool::registerCarrierCommands(registry);

    // -1 means neither --port nor --tcp was given, which the check after the loop turns into
    // status 2.
    int64_t port = -1;
    int32_t baud = 38400, timeout = 0;
    bool binary = false, bll4 = false, sio = false, opos = false;
    std::vector<std::string> rest;
    // Every argument is checked as a possible option wherever it stands, so options may follow the
    // command; anything unrecognised, including an unknown --option, goes to rest.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument if there is one; a trailing option gets "", which strtoll and
        // atoi turn into 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--port") {
            port = std::strtoll(next().c_str(), nullptr, 0);
        } else if (a == "--tcp") {
            std::string hp = next();
            size_t colon = hp.rfind(':');
            in_addr addr{};
            if (colon == std::string::npos ||
                inet_pton(AF_INET, hp.substr(0, colon).c_str(), &addr) != 1) {
                std::fprintf(stderr, "zrtool: --tcp wants HOST:PORT with an IPv4 address\n");
                return 2;
            }
            port = ntohl(addr.s_addr);
            baud = std::atoi(hp.c_str() + colon + 1);
        } else if (a == "--baud") {
            baud = std::atoi(next().c_str());
        } else if (a == "--timeout") {
            timeout = std::atoi(next().c_str());
        } else if (a == "--binary") {
            binary = true;
        } else if (a == "--bll4") {
            bll4 = true;
        } else if (a == "--sio") {
            sio = true;
        } else if (a == "--opos") {
            opos = true;
        } else if (a == "--help" || a == "-h") {
            usage(registry);
            return 0;
        } else {
            rest.push_back(a);
        }
    }
    if (port < 0 || rest.empty()) {
        usage(registry);
        return 2;
    }
    const zrtool::Command* command = nullptr;
    // There is no break, so if two commands shared a name, the one registered last would run.
    for (const auto& c : registry)
        if (c.name == rest[0]) command = &c;
    if (!command) {
        std::fprintf(stderr, "zrtool: unknown command %s\n", rest[0].c_str());
        usage(registry);
        return 2;
    }

    zrtool::Session session;
    session.handle = GetCommHandle();
    if (session.handle < 0) return zrtool::fail("no comm handle", session.handle);
    // OPOS mode is set before the port opens; the other link modes are set after it.
    if (opos) ZR_SetOpos(session.handle, 1);
    // The 64-bit port is cut to 32 bits through uint32_t, so 3232235786 from the example above
    // reaches the library as -1062731510.
    int32_t r =
        ZR_OpenPort(session.handle, static_cast<int32_t>(static_cast<uint32_t>(port)), baud);
    if (r != 0) {
        ZR_CloseHandle(session.handle);
        return zrtool::fail("open port " + std::to_string(port), r);
    }
    if (binary) ZR_SetBinaryMode(session.handle, 1);
    if (bll4) ZR_SetBLL4(session.handle, 1);
    if (sio) ZR_SetSioProtocol(session.handle, 1);
    // Without a positive --timeout, the library's own time limit stays in force.
    if (timeout > 0) ZR_SetTimeout(session.handle, 2, timeout);
    int status = command->run(session, std::vector<std::string>(rest.begin() + 1, rest.end()));
    ZR_CloseHandle(session.handle);
    return status;
}
