// Source (JSON) to file image and back.
#include "ted_source.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "base64.h"

namespace ted {
namespace {

using nlohmann::json;

const std::map<std::string, int32_t> kTypes = {
    {"picture", kObjPicture}, {"photo", kObjPhoto},    {"rectangle", kObjRectangle},
    {"ellipse", kObjEllipse}, {"line", kObjLine},      {"text", kObjText},
    {"text2", kObjText2},     {"barcode", kObjBarcode}};

// Rotation is a two-bit value at bit 5. Naming both rotate90 and rotate180 therefore ORs to 3 <<
// 5, the same as rotate270.
const std::map<std::string, int32_t> kObjectFlags = {
    {"rising", kObjLineRising}, {"noFill", kObjNoFill}, {"noFrame", kObjNoFrame},
    {"scale", kObjScale},       {"rotate90", 1 << 5},   {"rotate180", 2 << 5},
    {"rotate270", 3 << 5},      {"qr", kObjQrCode}};

const std::map<std::string, int32_t> kMaskFlags = {{"alongWidth", kMaskAlongWidth},
                                                   {"blackInverted", kMaskBlackInverted},
                                                   {"monochromePhotos", kMaskMonochromePhotos},
                                                   {"blackTurned", kMaskBlackTurned}};

const std::map<std::string, int32_t> kTextFormat = {{"center", 1},     {"right", 2},
                                                    {"vcenter", 4},    {"bottom", 8},
                                                    {"wordbreak", 16}, {"singleline", 32}};

// An integer is taken as the raw flag value. A list has each name looked up and ORed in, and a
// list element that is not a string makes the json get throw.
int32_t Flags(const json& value, const std::map<std::string, int32_t>& names,
              const std::string& where) {
    if (value.is_number_integer()) return value.get<int32_t>();
    if (!value.is_array()) throw SourceError(where + ": flags must be a number or a list of names");
    int32_t flags = 0;
    for (const json& name : value) {
        const auto it = names.find(name.get<std::string>());
        if (it == names.end()) throw SourceError(where + ": unknown flag " + name.dump());
        flags |= it->second;
    }
    return flags;
}

// An unsigned number is used as the stored value as it is. For example, "#112233" gives rgb
// 0x112233, stored as 0x00332211.
uint32_t Colour(const json& value, const std::string& where) {
    if (value.is_number_unsigned()) return value.get<uint32_t>();
    const std::string text = value.get<std::string>();
    if (text.size() != 7 || text[0] != '#') throw SourceError(where + ": colour must be #RRGGBB");
    const unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
    // Stored as 0x00BBGGRR.
    return static_cast<uint32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The reverse of Colour: 0x00332211 prints as "#112233".
std::string ColourText(uint32_t bgr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                  (bgr >> 16) & 0xFF);
    return buf;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path, const std::string& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(where + ": cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fields not given take the defaults shown, and orientation follows the escapement by default. The
// face is converted to windows-1252 and must be shorter than faceName, so a zero from the zeroed
// record always ends it.
FONT_RECORD Font(const json& f, const std::string& where) {
    FONT_RECORD font{};
    font.height = f.value("height", -24);
    font.width = f.value("width", 0);
    font.escapement = f.value("escapement", 0);
    font.orientation = f.value("orientation", font.escapement);
    font.weight = f.value("weight", 400);
    font.italic = f.value("italic", false) ? 1 : 0;
    font.underline = f.value("underline", false) ? 1 : 0;
    font.strikeOut = f.value("strikeOut", false) ? 1 : 0;
    font.charSet = static_cast<uint8_t>(f.value("charSet", 0));
    font.outPrecision = static_cast<uint8_t>(f.value("outPrecision", 0));
    font.clipPrecision = static_cast<uint8_t>(f.value("clipPrecision", 0));
    font.quality = static_cast<uint8_t>(f.value("quality", 0));
    font.pitchAndFamily = static_cast<uint8_t>(f.value("pitchAndFamily", 0));
    const std::string face = Utf8ToCp1252(f.value("face", std::string("Arial")));
    if (face.size() >= sizeof font.faceName) throw SourceError(where + ": font face too long");
    std::memcpy(font.faceName, face.data(), face.size());
    return font;
}

json FontJson(const FONT_RECORD& font) {
    // strnlen keeps the read inside faceName.
    return {{"face", Cp1252ToUtf8(
                         std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName)))},
            {"height", font.height},
            {"width", font.width},
            {"escapement", font.escapement},
            {"orientation", font.orientation},
            {"weight", font.weight},
            {"italic", font.italic != 0},
            {"underline", font.underline != 0},
            {"strikeOut", font.strikeOut != 0},
            {"charSet", font.charSet},
            {"outPrecision", font.outPrecision},
            {"clipPrecision", font.clipPrecision},
            {"quality", font.quality},
            {"pitchAndFamily", font.pitchAndFamily}};
}

// Missing `type` or `rect` makes at() throw. textFormat and flags stay zero unless given. The line
// colour defaults to black and the fill to white.
MaskObjectSource Object(const json& o, const std::filesystem::path& baseDir,
                        const std::string& where) {
    MaskObjectSource out{};
    const auto type = kTypes.find(o.at("type").get<std::string>());
    if (type == kTypes.end()) throw SourceError(where + ": unknown type " + o.at("type").dump());
    OBJ_PROPERTY& p = out.prop;
    p.type = type->second;
    const json& rect = o.at("rect");
    if (!rect.is_array() || rect.size() != 4)
        throw SourceError(where + ": rect needs four numbers");
    p.left = rect[0], p.top = rect[1], p.right = rect[2], p.bottom = rect[3];
    p.penWidth = o.value("penWidth", 1);
    p.penStyle = o.value("penStyle", 0);
    if (o.contains("textFormat")) p.textFormat = Flags(o["textFormat"], kTextFormat, where);
    if (o.contains("flags")) p.flags = Flags(o["flags"], kObjectFlags, where);
    p.reserved = o.value("reserved", 0);
    p.lineColour = o.contains("lineColour") ? Colour(o["lineColour"], where) : 0x000000;
    p.fillColour = o.contains("fillColour") ? Colour(o["fillColour"], where) : 0xFFFFFF;
    if (p.type == kObjText || p.type == kObjText2) {
        out.data = TextObjectData(Font(o.value("font", json::object()), where),
                                  Utf8ToCp1252(o.value("text", std::string())));
    } else if (p.type == kObjPicture) {
        // A picture takes its bytes from `file`, resolved against baseDir, or else from Base64
        // `data`. With neither, it has no data.
        if (o.contains("file"))
            out.data = ReadFile(baseDir / o["file"].get<std::string>(), where);
        else if (o.contains("data"))
            out.data = DecodeBase64(o["data"].get<std::string>());
    }
    return out;
}

// The type name comes from a scan of kTypes. Flags and text format are written as plain numbers,
// which Flags accepts when compiling.
json ObjectJson(const MaskObject& object) {
    const OBJ_PROPERTY& p = object.prop;
    std::string type = "picture";
    for (const auto& [name, value] : kTypes)
        if (value == p.type) type = name;
    json o = {{"type", type},
              {"rect", {p.left, p.top, p.right, p.bottom}},
              {"penWidth", p.penWidth},
              {"penStyle", p.penStyle},
              {"textFormat", p.textFormat},
              {"flags", p.flags},
              {"lineColour", ColourText(p.lineColour)},
              {"fillColour", ColourText(p.fillColour)}};
    if (p.reserved) o["reserved"] = p.reserved;
    FONT_RECORD font;
    // Text objects whose font can be read get font and text. Any other object with data gets it as
    // Base64.
    if ((p.type == kObjText || p.type == kObjText2) && object.font(font)) {
        o["font"] = FontJson(font);
        o["text"] = Cp1252ToUtf8(object.text());
    } else if (object.dataLength > 0) {
        o["data"] = EncodeBase64(object.data, object.dataLength);
    }
    return o;
}

}  // namespace

// `info` is optional but must then have seven numbers. `masks`, and each mask's width and height,
// are required and throw when absent. varnishIndex defaults to -1. The finished headers and
// objects go to WriteMaskFile.
std::vector<uint8_t> Compile(const json& source, const std::filesystem::path& baseDir) {
    MASKFILE_HEADER header{};
    header.magic = kMaskFileMagic;
    if (source.contains("info")) {
        const json& info = source["info"];
        if (!info.is_array() || info.size() != 7) throw SourceError("info needs seven numbers");
        for (std::size_t i = 0; i < 7; ++i) header.info[i] = info[i];
    }
    std::vector<MaskSource> masks;
    const json& list = source.at("masks");
    for (std::size_t m = 0; m < list.size(); ++m) {
        const json& mj = list[m];
        const std::string where = "mask " + std::to_string(m);
        MaskSource mask{};
        MASK_HEADER& h = mask.header;
        h.magic = kMaskMagic;
        h.width = mj.at("width");
        h.height = mj.at("height");
        h.xOffset = mj.value("xOffset", 0);
        h.yOffset = mj.value("yOffset", 0);
        h.flags = mj.contains("flags") ? Flags(mj["flags"], kMaskFlags, where) : 0;
        h.varnishIndex = mj.value("varnishIndex", -1);
        if (mj.contains("info")) {
            const json& info = mj["info"];
            if (!info.is_array() || info.size() != 3)
                throw SourceError(where + ": info needs three numbers");
            h.info8 = info[0], h.info12 = info[1], h.info16 = info[2];
        }
        const std::string name = Utf8ToCp1252(mj.value("name", std::string()));
        // A name may fill h.name completely with no zero after it. Dump reads it back with
        // strnlen.
        if (name.size() > sizeof h.name) throw SourceError(where + ": name longer than 24 bytes");
        std::memcpy(h.name, name.data(), name.size());
        const json& objects = mj.value("objects", json::array());
        for (std::size_t i = 0; i < objects.size(); ++i)
            mask.objects.push_back(
                Object(objects[i], baseDir, where + ", object " + std::to_string(i)));
        masks.push_back(std::move(mask));
    }
    return WriteMaskFile(header, masks);
}

json Dump(const std::vector<uint8_t>& image) {
    MASKFILE_HEADER header;
    std::vector<MaskEntry> masks;
    // Any nonzero result from ParseMaskFile is reported as an invalid file.
    if (ParseMaskFile(image, header, masks) != 0)
        throw SourceError("not a valid ticket mask file");
    json out = {{"info", std::vector<int32_t>(std::begin(header.info), std::end(header.info))},
                {"masks", json::array()}};
    for (const MaskEntry& entry : masks) {
        const MASK_HEADER& h = entry.header;
        json mj = {{"name", Cp1252ToUtf8(std::string(h.name, strnlen(h.name, sizeof h.name)))},
                   {"width", h.width},
                   {"height", h.height},
                   {"xOffset", h.xOffset},
                   {"yOffset", h.yOffset},
                   {"flags", h.flags},
                   {"varnishIndex", h.varnishIndex},
                   {"info", {h.info8, h.info12, h.info16}},
                   {"objects", json::array()}};
        for (const MaskObject& object : MaskObjects(image, entry))
            mj["objects"].push_back(ObjectJson(object));
        out["masks"].push_back(std::move(mj));
    }
    return out;
}

}  // namespace ted
