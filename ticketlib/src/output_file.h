// Where the printer data of output type 2 goes: a file the user chooses in
// a save dialog ("image.510"), or, in a program without windows, the file
// "image.510" in the current folder.
#pragma once

#include <optional>
#include <string>

namespace vendrix {

inline constexpr const char* kOutputFileName = "image.510";

// The chosen path; none when the user cancelled.
std::optional<std::string> ChooseOutputFile();

}  // namespace vendrix
