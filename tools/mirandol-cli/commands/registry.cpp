// The commands of mirandol-cli: one line each.
#include <array>

#include "command.h"

namespace mirandolcli {

extern const Command kStatus;
extern const Command kResend;

namespace {
const std::array<const Command*, 2> kCommands{
    &kStatus,
    &kResend,
};
}  // namespace

std::span<const Command* const> Commands() {
    return kCommands;
}

const Command* FindCommand(std::string_view name) {
    for (const Command* c : kCommands)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace mirandolcli
