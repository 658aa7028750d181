// Process-wide registry of data-carrier mask tables.
//
// Two lists find the table for an application (APID) and company (COID):
//   - the named list, 32 entries {file name, APID, lowest COID, highest
//     COID, image}: walked in order, the first entry whose APID matches and
//     whose COID range holds the company wins; its file is loaded on first
//     use from the mask-table directory;
//   - the application list, 16 entries {APID, image}: consulted otherwise;
//     a missing entry is filled from the file "AI%06i.TDF" named after the
//     APID.
// Images loaded from files are owned here and live for the process; images
// handed over by the caller stay the caller's and must stay valid.
//
// Like the rest of the library the registry serves one caller thread at a
// time and takes no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "masks/tdf_table.h"

namespace zorlink32::masks {

class MaskRegistry {
  public:
    static constexpr size_t kNamedEntries = 32;
    static constexpr size_t kAppEntries = 16;
    static constexpr size_t kMaxPath = 100;
    static constexpr size_t kMaxName = 12;

    // The one registry of the process.
    static MaskRegistry& instance();

    // 0, or -23 when the path is too long or names no directory. An empty
    // path means "no directory": files are then looked up by name alone.
    int setPath(const char* path);
    const std::string& path() const { return path_; }
    // 0, -50 (bad name or list full), -20 (APID/COID range), -23 (no file).
    int setFilename(const char* name, int apid, int lowCoid, int highCoid);
    // 0 or -50 (list full or no image). The caller keeps the image alive.
    int setImage(const uint8_t* image, int apid, int lowCoid, int highCoid);

    // The parsed table for an APID and company, or null when there is none
    // (nothing registered, file missing or empty, or a table that does not
    // parse).
    const TdfTable* find(int apid, int coid);

    // Forgets everything (for tests).
    void clear();

  private:
    struct Image {
        std::vector<uint8_t> owned;  // empty for caller images
        const uint8_t* data = nullptr;
        size_t size = 0;
        TdfTable table;
        bool parsed = false;
        bool valid = false;
    };
    struct NamedEntry {
        std::string name;
        int apid = 0, lowCoid = 0, highCoid = 0;
        std::unique_ptr<Image> image;
    };
    struct AppEntry {
        int apid = -1;
        std::unique_ptr<Image> image;
    };

    std::string joinPath(const std::string& name) const;
    static std::unique_ptr<Image> loadFile(const std::string& file);
    static std::unique_ptr<Image> callerImage(const uint8_t* data);
    static const TdfTable* tableOf(Image& image);

    std::string path_;
    NamedEntry named_[kNamedEntries];
    AppEntry apps_[kAppEntries];
};

}  // namespace zorlink32::masks
