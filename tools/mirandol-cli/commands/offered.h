// Finding a choice the station offers (card types, person types, card
// feeds, seasons) by the text an operator would pick.
#pragma once

#include <algorithm>
#include <string>

namespace mirandolcli {

// The position of the entry whose text is `wanted`; -1 when none is offered.
template <typename List, typename Text>
int PositionOf(const List& list, const std::string& wanted, Text text) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& e) { return text(e) == wanted; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The entries' texts joined with ", " (for the message naming what is offered).
template <typename List, typename Text>
std::string ListedTexts(const List& list, Text text) {
    std::string out;
    for (const auto& e : list) out += (out.empty() ? "" : ", ") + text(e);
    return out;
}

}  // namespace mirandolcli
