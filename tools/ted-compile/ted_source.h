// The readable source of a ticket mask file (JSON) and its translation to
// and from the file's records.
//
//   { "info": [7 integers, optional],
//     "masks": [ { "name": "...", "width": w, "height": h, "xOffset": x, "yOffset": y,
//                  "flags": n or ["alongWidth", "blackInverted", "monochromePhotos",
//                  "blackTurned"], "varnishIndex": -1, "info": [3 integers, optional], "objects": [
//                  { "type": "picture" | "photo" | "rectangle" | "ellipse" | "line"
//                                         | "text" | "text2" | "barcode",
//                                 "rect": [left, top, right, bottom],
//                                 "penWidth": 1, "penStyle": 0, "textFormat": n or [names],
//                                 "flags": n or ["rising", "noFill", "noFrame", "scale",
//                                                "rotate90", "rotate180", "rotate270", "qr"],
//                                 "lineColour": "#RRGGBB", "fillColour": "#RRGGBB",
//                                 "font": { "face": "Arial", "height": -40, "weight": 400, ... },
//                                 "text": "...",            (text objects, UTF-8)
//                                 "file": "logo.bmp" | "data": "<base64>"   (pictures)
//                               } ] } ] }
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vendrix/mask_file.h"

namespace ted {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the file image from a source; pictures named by "file" are read
// relative to `baseDir`. Throws SourceError with the place of the fault.
std::vector<uint8_t> Compile(const nlohmann::json& source, const std::filesystem::path& baseDir);

// The readable form of a file image (pictures as base64 "data").
// Throws SourceError when the image is not a valid mask file.
nlohmann::json Dump(const std::vector<uint8_t>& image);

// Texts: UTF-8 in the source, windows-1252 in the file.
std::string Utf8ToCp1252(const std::string& text);
std::string Cp1252ToUtf8(const std::string& text);

}  // namespace ted
