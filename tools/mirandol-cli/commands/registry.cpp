// The commands of mirandol-cli: one line each.
#include "command.h"

namespace mirandolcli {

extern const Command kStatus;
extern const Command kIssue;
extern const Command kResend;
extern const Command kUpdateCheck;
extern const Command kSales;
extern const Command kReport;
extern const Command kSearch;
extern const Command kReadCard;
extern const Command kCancel;
extern const Command kBlock;
extern const Command kRelease;
extern const Command kReissue;
extern const Command kPreproduce;

namespace {
// The order here is the order in which the usage text lists the commands, which differs from the
// declarations above; FindCommand stops at the first match, so a duplicated name would hide the
// later entry.
const Command* const kCommands[] = {
    &kStatus,
    &kIssue,
    &kResend,
    &kSales,
    &kReport,
    &kPreproduce,
    &kUpdateCheck,
    &kSearch,
    &kReadCard,
    &kCancel,
    &kBlock,
    &kRelease,
    &kReissue,
};
}  // namespace

std::span<const Command* const> Commands() {
    return kCommands;
}

// This is a linear search on the exact name, and it returns nullptr when no command's name
// matches, which main reports as a usage error.
const Command* FindCommand(std::string_view name) {
    for (const Command* c : kCommands)
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace mirandolcli
