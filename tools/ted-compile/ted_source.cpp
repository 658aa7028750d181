// Source (JSON) to file image and back.
#include "ted_source.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "base64.h"

namespace ted {
namespace {

using nlohmann::json;

const std::map<std::string, int32_t> kTypes = {
    {"picture", kObjPicture}, {"photo", kObjPhoto},    {"rectangle", kObjRectangle},
    {"ellipse", kObjEllipse}, {"line", kObjLine},      {"text", kObjText},
    {"text2", kObjText2},     {"barcode", kObjBarcode}};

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

// A whole number that the file's field of type T can hold; anything else
// (a fraction, a text, a number too large) is refused, never cut to fit.
template <class T>
T Number(const json& value, const std::string& where, const char* name) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() <= uint64_t(hi)) return static_cast<T>(value.get<uint64_t>());
    } else if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v >= int64_t(lo) && (v < 0 || uint64_t(v) <= uint64_t(hi))) return static_cast<T>(v);
    }
    throw SourceError(where + ": " + name + " must be a whole number from " + std::to_string(lo) +
                      " to " + std::to_string(hi) + ", not " + value.dump());
}

// The member `name` of `object` as a number of type T, or `fallback` when absent.
template <class T>
T Field(const json& object, const char* name, T fallback, const std::string& where) {
    return object.contains(name) ? Number<T>(object[name], where, name) : fallback;
}

int32_t Flags(const json& value, const std::map<std::string, int32_t>& names,
              const std::string& where) {
    if (value.is_number()) return Number<int32_t>(value, where, "flags");
    if (!value.is_array()) throw SourceError(where + ": flags must be a number or a list of names");
    int32_t flags = 0;
    for (const json& name : value) {
        const auto it = names.find(name.get<std::string>());
        if (it == names.end()) throw SourceError(where + ": unknown flag " + name.dump());
        flags |= it->second;
    }
    return flags;
}

uint32_t Colour(const json& value, const std::string& where) {
    if (value.is_number()) return Number<uint32_t>(value, where, "colour");
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw SourceError(where + ": colour must be #RRGGBB, not " + value.dump());
    const unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
    // Stored as 0x00BBGGRR.
    return static_cast<uint32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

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

FONT_RECORD Font(const json& f, const std::string& where) {
    FONT_RECORD font{};
    const std::string at = where + ", font";
    font.height = Field<int32_t>(f, "height", -24, at);
    font.width = Field<int32_t>(f, "width", 0, at);
    font.escapement = Field<int32_t>(f, "escapement", 0, at);
    font.orientation = Field<int32_t>(f, "orientation", font.escapement, at);
    font.weight = Field<int32_t>(f, "weight", 400, at);
    font.italic = f.value("italic", false) ? 1 : 0;
    font.underline = f.value("underline", false) ? 1 : 0;
    font.strikeOut = f.value("strikeOut", false) ? 1 : 0;
    font.charSet = Field<uint8_t>(f, "charSet", 0, at);
    font.outPrecision = Field<uint8_t>(f, "outPrecision", 0, at);
    font.clipPrecision = Field<uint8_t>(f, "clipPrecision", 0, at);
    font.quality = Field<uint8_t>(f, "quality", 0, at);
    font.pitchAndFamily = Field<uint8_t>(f, "pitchAndFamily", 0, at);
    const std::string face = Utf8ToCp1252(f.value("face", std::string("Arial")));
    if (face.size() >= sizeof font.faceName) throw SourceError(where + ": font face too long");
    std::memcpy(font.faceName, face.data(), face.size());
    return font;
}

json FontJson(const FONT_RECORD& font) {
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
    p.left = Number<int32_t>(rect[0], where, "rect");
    p.top = Number<int32_t>(rect[1], where, "rect");
    p.right = Number<int32_t>(rect[2], where, "rect");
    p.bottom = Number<int32_t>(rect[3], where, "rect");
    p.penWidth = Field<int32_t>(o, "penWidth", 1, where);
    p.penStyle = Field<int32_t>(o, "penStyle", 0, where);
    if (o.contains("textFormat")) p.textFormat = Flags(o["textFormat"], kTextFormat, where);
    if (o.contains("flags")) p.flags = Flags(o["flags"], kObjectFlags, where);
    p.reserved = Field<int32_t>(o, "reserved", 0, where);
    p.lineColour = o.contains("lineColour") ? Colour(o["lineColour"], where) : 0x000000;
    p.fillColour = o.contains("fillColour") ? Colour(o["fillColour"], where) : 0xFFFFFF;
    if (p.type == kObjText || p.type == kObjText2) {
        out.data = TextObjectData(Font(o.value("font", json::object()), where),
                                  Utf8ToCp1252(o.value("text", std::string())));
    } else if (p.type == kObjPicture) {
        if (o.contains("file"))
            out.data = ReadFile(baseDir / o["file"].get<std::string>(), where);
        else if (o.contains("data"))
            out.data = DecodeBase64(o["data"].get<std::string>());
    }
    return out;
}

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
    if ((p.type == kObjText || p.type == kObjText2) && object.font(font)) {
        o["font"] = FontJson(font);
        o["text"] = Cp1252ToUtf8(object.text());
    } else if (object.dataLength > 0) {
        o["data"] = EncodeBase64(object.data, object.dataLength);
    }
    return o;
}

}  // namespace

std::vector<uint8_t> Compile(const json& source, const std::filesystem::path& baseDir) {
    MASKFILE_HEADER header{};
    header.magic = kMaskFileMagic;
    if (source.contains("info")) {
        const json& info = source["info"];
        if (!info.is_array() || info.size() != 7) throw SourceError("info needs seven numbers");
        for (std::size_t i = 0; i < 7; ++i)
            header.info[i] = Number<int32_t>(info[i], "file", "info");
    }
    std::vector<MaskSource> masks;
    const json& list = source.at("masks");
    for (std::size_t m = 0; m < list.size(); ++m) {
        const json& mj = list[m];
        const std::string where = "mask " + std::to_string(m);
        MaskSource mask{};
        MASK_HEADER& h = mask.header;
        h.magic = kMaskMagic;
        h.width = Number<int32_t>(mj.at("width"), where, "width");
        h.height = Number<int32_t>(mj.at("height"), where, "height");
        h.xOffset = Field<int32_t>(mj, "xOffset", 0, where);
        h.yOffset = Field<int32_t>(mj, "yOffset", 0, where);
        h.flags = mj.contains("flags") ? Flags(mj["flags"], kMaskFlags, where) : 0;
        h.varnishIndex = Field<int32_t>(mj, "varnishIndex", -1, where);
        if (mj.contains("info")) {
            const json& info = mj["info"];
            if (!info.is_array() || info.size() != 3)
                throw SourceError(where + ": info needs three numbers");
            h.info8 = Number<int32_t>(info[0], where, "info");
            h.info12 = Number<int32_t>(info[1], where, "info");
            h.info16 = Number<int32_t>(info[2], where, "info");
        }
        const std::string name = Utf8ToCp1252(mj.value("name", std::string()));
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
