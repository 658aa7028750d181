// zrtool: service tool for a card device through the device library.
//
// The tool opens one comm handle on the port given on the command line and
// runs one command on it. Commands live in groups, one file per group
// (link_commands.cpp, ...); each group adds its commands to the registry
// from a register function that main.cpp calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zrtool {

struct Session {
    int32_t handle = -1;
};

struct Command {
    std::string name;
    std::string usage;  // arguments, e.g. "LETTER [HEXDATA]"
    std::string help;
    // Returns the exit status; prints its results on standard output and
    // its errors on standard error.
    std::function<int(Session&, const std::vector<std::string>& args)> run;
};

using Registry = std::vector<Command>;

void registerLinkCommands(Registry& registry);
void registerServiceCommands(Registry& registry);
void registerCarrierCommands(Registry& registry);

// Helpers shared by the command groups.
// An argument as a number (decimal or 0x hexadecimal); anything else is a
// usage error (common::UsageError, exit status 2).
int32_t number(const std::string& text);
// args[i] as a number, `fallback` when there are fewer arguments.
int32_t number(const std::vector<std::string>& args, size_t i, int32_t fallback);
std::vector<uint8_t> parseHex(const std::string& text, bool* ok);
std::string toHex(const uint8_t* bytes, int32_t length);
// Prints "error N: what" to standard error and returns 1.
int fail(const std::string& what, int32_t code);

}  // namespace zrtool
