// zrtool [options] COMMAND [ARGS]
//
//   --port N         port number as the device library numbers them
//                    (COM1 = 0, LPT1 = 301, USB1 = 401, 500 = none)
//   --tcp HOST:PORT  a device on the network (IPv4 address)
//   --baud N         baud rate of a serial port (default 38400)
//   --binary, --bll4, --sio, --opos   link modes
//   --timeout MS     answer time limit
//
// Numbers are whole decimal or 0x hexadecimal texts; anything else is a
// usage error (exit status 2), as are unknown options and commands.
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "zorlink32.h"
#include "zrtool.h"

namespace zrtool {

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

std::string toHex(const uint8_t* bytes, int32_t length) {
    std::string s;
    char t[3];
    for (int32_t i = 0; i < length; ++i) {
        std::snprintf(t, sizeof t, "%02X", bytes[i]);
        s += t;
    }
    return s;
}

int32_t number(const std::string& text) {
    return common::RequireNumber<int32_t>("argument", text);
}

int32_t number(const std::vector<std::string>& args, size_t i, int32_t fallback) {
    return i < args.size() ? number(args[i]) : fallback;
}

int fail(const std::string& what, int32_t code) {
    std::fprintf(stderr, "zrtool: %s: error %d (%s)\n", what.c_str(), code,
                 ZR_GetErrorMessage(code));
    return 1;
}

}  // namespace zrtool

namespace {

std::string usageText(const zrtool::Registry& registry) {
    std::string text =
        "usage: zrtool (--port N | --tcp HOST:PORT) [--baud N] [--binary] [--bll4] [--sio] "
        "[--opos] [--timeout MS] COMMAND [ARGS]\n"
        "       zrtool --help | --version\n"
        "commands:\n";
    char line[256];
    for (const auto& c : registry) {
        std::snprintf(line, sizeof line, "  %-14s %-18s %s\n", c.name.c_str(), c.usage.c_str(),
                      c.help.c_str());
        text += line;
    }
    return text;
}

struct Options {
    int64_t port = -1;
    int32_t baud = 38400, timeout = 0;
    bool binary = false, bll4 = false, sio = false, opos = false;
    std::vector<std::string> rest;  // the command and its arguments
};

// "--tcp 127.0.0.1:4711": the address as the device library's port number,
// the TCP port in place of the baud rate.
void parseTcp(const std::string& hostPort, Options& o) {
    const size_t colon = hostPort.rfind(':');
    in_addr addr{};
    if (colon == std::string::npos ||
        inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &addr) != 1)
        throw common::UsageError("--tcp wants HOST:PORT with an IPv4 address");
    o.port = ntohl(addr.s_addr);
    o.baud = common::RequireNumber<int32_t>("--tcp port", hostPort.substr(colon + 1), 1, 65535);
}

Options parse(common::Arguments& args) {
    Options o;
    while (!args.done()) {
        const std::string a = args.next();
        if (a == "--port")
            o.port = args.number<int64_t>(a, 0, 0xFFFFFFFFLL);
        else if (a == "--tcp")
            parseTcp(args.value(a), o);
        else if (a == "--baud")
            o.baud = args.number<int32_t>(a, 1);
        else if (a == "--timeout")
            o.timeout = args.number<int32_t>(a, 0);
        else if (a == "--binary")
            o.binary = true;
        else if (a == "--bll4")
            o.bll4 = true;
        else if (a == "--sio")
            o.sio = true;
        else if (a == "--opos")
            o.opos = true;
        else if (a.starts_with("--"))
            common::Arguments::unknown(a);
        else
            o.rest.push_back(a);
    }
    if (o.port < 0) throw common::UsageError("--port or --tcp is needed");
    if (o.rest.empty()) throw common::UsageError("no command given");
    return o;
}

int run(const zrtool::Registry& registry, common::Arguments& args) {
    const Options o = parse(args);
    const zrtool::Command* command = nullptr;
    for (const auto& c : registry)
        if (c.name == o.rest[0]) command = &c;
    if (!command) throw common::UsageError("unknown command " + o.rest[0]);

    zrtool::Session session;
    session.handle = GetCommHandle();
    if (session.handle < 0) return zrtool::fail("no comm handle", session.handle);
    if (o.opos) ZR_SetOpos(session.handle, 1);
    int32_t r =
        ZR_OpenPort(session.handle, static_cast<int32_t>(static_cast<uint32_t>(o.port)), o.baud);
    if (r != 0) {
        ZR_CloseHandle(session.handle);
        return zrtool::fail("open port " + std::to_string(o.port), r);
    }
    if (o.binary) ZR_SetBinaryMode(session.handle, 1);
    if (o.bll4) ZR_SetBLL4(session.handle, 1);
    if (o.sio) ZR_SetSioProtocol(session.handle, 1);
    if (o.timeout > 0) ZR_SetTimeout(session.handle, 2, o.timeout);
    struct Close {
        int32_t handle;
        ~Close() { ZR_CloseHandle(handle); }
    } close{session.handle};
    return command->run(session, std::vector<std::string>(o.rest.begin() + 1, o.rest.end()));
}

}  // namespace

int main(int argc, char** argv) {
    zrtool::Registry registry;
    zrtool::registerLinkCommands(registry);
    zrtool::registerServiceCommands(registry);
    zrtool::registerCarrierCommands(registry);
    return common::RunTool({"zrtool", usageText(registry)}, argc, argv,
                           [&](common::Arguments& args) { return run(registry, args); });
}
