/*
 * Keeps the process-wide lists that map an APID and company to a mask table, filled either from
 * file names, from caller images or from per-APID default files. setPath and setFilename record
 * where files lie, and setImage records caller-held bytes. find picks the entry, loads its file on
 * first use and hands back a table parsed once per image through tableOf. Because loaded images
 * stay in their entries, a later find for the same key returns the cached table.
 */
#include "masks/registry.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "zorlink32.h"

namespace zorlink32::masks {

namespace {

// A caller's image carries no length: the table is parsed up to its own
// end, trusting the caller that it holds the whole table.
constexpr size_t kUnknownSize = SIZE_MAX / 2;

bool isDirectory(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isFile(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

MaskRegistry& MaskRegistry::instance() {
    static MaskRegistry registry;
    return registry;
}

int MaskRegistry::setPath(const char* path) {
    if (path == nullptr) return ZR_E_TDF_PATH;
    const std::string p(path);
    if (p.size() > kMaxPath) return ZR_E_TDF_PATH;
    // An empty path is accepted and makes joinPath return names unchanged.
    if (!p.empty() && !isDirectory(p)) return ZR_E_TDF_PATH;
    path_ = p;
    return 0;
}

std::string MaskRegistry::joinPath(const std::string& name) const {
    if (path_.empty()) return name;
    // A trailing slash is kept as it is, so "dir/" and "dir" give the same joined name.
    if (path_.back() == '/') return path_ + name;
    return path_ + "/" + name;
}

int MaskRegistry::setFilename(const char* name, int apid, int lowCoid, int highCoid) {
    // A name is a plain file name inside the mask-table directory; one
    // with a path separator could reach elsewhere and is refused.
    if (name == nullptr || name[0] == 0 || strlen(name) > kMaxName || strchr(name, '/'))
        return ZR_E_NO_TABLE;
    if (apid < 1 || apid > 511 || lowCoid < 1 || lowCoid > 8191 || highCoid < 1 || highCoid > 8191)
        return ZR_E_UNEXPECTED;
    if (!isFile(joinPath(name))) return ZR_E_TDF_PATH;
    NamedEntry* slot = nullptr;
    // An entry with the same APID and COID range is reused, so registering again replaces its name
    // instead of adding a second entry.
    for (auto& e : named_)
        if (!e.name.empty() && e.apid == apid && e.lowCoid == lowCoid && e.highCoid == highCoid) {
            slot = &e;
            break;
        }
    // Otherwise the first unused slot is taken; an entry counts as unused while its name is empty.
    for (size_t i = 0; slot == nullptr && i < kNamedEntries; ++i)
        if (named_[i].name.empty()) slot = &named_[i];
    if (slot == nullptr) return ZR_E_NO_TABLE;
    slot->name = name;
    slot->apid = apid;
    slot->lowCoid = lowCoid;
    slot->highCoid = highCoid;
    return 0;
}

int MaskRegistry::setImage(const uint8_t* image, int apid, int lowCoid, int highCoid) {
    if (image == nullptr) return ZR_E_NO_TABLE;
    // A positive lowest COID puts the image in the named list; otherwise it goes to the
    // application list, which has no company range.
    if (lowCoid >= 1) {
        NamedEntry* slot = nullptr;
        for (auto& e : named_)
            if (!e.name.empty() && e.apid == apid && e.lowCoid == lowCoid &&
                e.highCoid == highCoid) {
                slot = &e;
                break;
            }
        for (size_t i = 0; slot == nullptr && i < kNamedEntries; ++i)
            if (named_[i].name.empty()) slot = &named_[i];
        if (slot == nullptr) return ZR_E_NO_TABLE;
        // A placeholder name marks the slot as occupied. Because the image is already set, find
        // never tries to load a file under this name.
        slot->name = "X";
        slot->apid = apid;
        slot->lowCoid = lowCoid;
        slot->highCoid = highCoid;
        slot->image = callerImage(image);
        return 0;
    }
    // The first entry that is free (APID -1) or already holds this APID takes the image.
    for (auto& e : apps_)
        if (e.apid == -1 || e.apid == apid) {
            e.apid = apid;
            e.image = callerImage(image);
            return 0;
        }
    return ZR_E_NO_TABLE;
}

std::unique_ptr<MaskRegistry::Image> MaskRegistry::callerImage(const uint8_t* data) {
    auto img = std::make_unique<Image>();
    img->data = data;
    // With no known length, the parser's bound checks are limited only by this very large size.
    img->size = kUnknownSize;
    return img;
}

std::unique_ptr<MaskRegistry::Image> MaskRegistry::loadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto img = std::make_unique<Image>();
    img->owned.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as missing, so find returns null for it.
    if (img->owned.empty()) return nullptr;
    img->data = img->owned.data();
    img->size = img->owned.size();
    return img;
}

const TdfTable* MaskRegistry::tableOf(Image& image) {
    // The parse result is cached, including failure, so a table that does not parse is never
    // parsed again.
    if (!image.parsed) {
        image.valid = image.table.parse(image.data, image.size);
        image.parsed = true;
    }
    return image.valid ? &image.table : nullptr;
}

const TdfTable* MaskRegistry::find(int apid, int coid) {
    for (auto& e : named_) {
        // The first named entry matching the APID and COID range decides the result, even when its
        // file cannot be loaded or parsed. Later entries and the application list are then not
        // consulted.
        if (e.name.empty() || e.apid != apid || coid < e.lowCoid || coid > e.highCoid) continue;
        // A failed load leaves the image null, so the file is tried again on the next lookup.
        if (!e.image) e.image = loadFile(joinPath(e.name));
        return e.image ? tableOf(*e.image) : nullptr;
    }
    for (auto& e : apps_)
        if (e.apid == apid && e.image) return tableOf(*e.image);
    // The default file is loaded into the first free application entry; example: APID 42 looks for
    // "AI000042.TDF".
    for (auto& e : apps_) {
        if (e.apid != -1) continue;
        char name[32];
        snprintf(name, sizeof name, "AI%06i.TDF", apid);
        auto img = loadFile(joinPath(name));
        // A missing default file leaves the entry free.
        if (!img) return nullptr;
        e.apid = apid;
        e.image = std::move(img);
        return tableOf(*e.image);
    }
    return nullptr;
}

void MaskRegistry::clear() {
    path_.clear();
    for (auto& e : named_) e = NamedEntry{};
    for (auto& e : apps_) e = AppEntry{};
}

}  // namespace zorlink32::masks
