// Small helpers every window of the station uses: texts between the logic's
// std::string (UTF-8) and Qt's QString, and child widgets made with their
// object name, by which the tests and the style sheets find them.
#pragma once

#include <QString>
#include <string>
#include <utility>

namespace mirandol {

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string s(const QString& text) {
    return text.toStdString();
}

// A new W(args...) named `name`; the parent among the arguments owns it.
template <typename W, typename... Args>
W* named(const char* name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

}  // namespace mirandol
