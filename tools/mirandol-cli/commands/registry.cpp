// The commands of mirandol-cli: one line each.
#include <array>

#include "command.h"

namespace mirandolcli {

extern const Command kStatus;
extern const Command kResend;
extern const Command kUpdateCheck;

namespace {
const std::array<const Command*, 3> kCommands{
    &kStatus,
    &kResend,
    &kUpdateCheck,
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
