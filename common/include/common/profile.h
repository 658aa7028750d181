// Profile files ("Mirandol.ini", "Vendrix.INI", the registry stand-in): text
// files of sections and keys that behave as the Windows private profile
// files the station and its libraries were written against.
//
//   ; comment lines and any line we do not understand are kept as they are
//   [Optionen]                <- section header, name compared without case
//   GerType=4                 <- key=value; blanks around key and value are
//   Device External Antenna=1    dropped, blanks inside a key name are kept
//   Standarddrucker="HP 4"    <- one pair of enclosing quotes is dropped
//
// Writing a key replaces its line where it stands (keeping every other line,
// key and section and their order), or appends the key at the end of its
// section, or appends the section at the end of the file. Files are bytes:
// windows-1252 text passes through unchanged. A save replaces the file in one
// step (temporary file, then rename), so a crash leaves the old or the new
// file, never a part of one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The whole text of one profile file, parsed into lines.
class ProfileDocument {
  public:
    ProfileDocument() = default;
    static ProfileDocument fromText(std::string_view text);

    // Reads `path`. A missing file gives an empty document; nullopt means the
    // file exists but could not be read.
    static std::optional<ProfileDocument> load(const std::filesystem::path& path);
    // Writes the document to `path` in one step (see above). The folder must
    // exist; a missing file is created readable by its owner only (settings
    // hold enciphered secrets), a present one keeps its permissions. A
    // read-only file is left as it is. Returns false when the file could not
    // be written (`why`, when given, says why); the old file is then unchanged.
    bool save(const std::filesystem::path& path, std::string* why = nullptr) const;

    std::string text() const;

    // The value of `key` in `section`, without surrounding blanks and one pair
    // of enclosing quotes; nullopt when section or key is absent. A key line
    // without "=" has an empty value.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Integer reading of a profile value (see profileInt below).
    std::int32_t readInt(std::string_view section, std::string_view key,
                         std::int32_t fallback) const;

    // Sets `key` in `section` to `value` (written as it is: no quoting).
    void write(std::string_view section, std::string_view key, std::string_view value);
    void writeInt(std::string_view section, std::string_view key, std::int64_t value);
    // Removes the key's line; false when it was not there.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes the section header and every line up to the next section.
    bool removeSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    // Names as written in the file, in file order, each once.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

  private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string raw;  // the line as in the file, without its line break
        Kind kind = Kind::Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed and unquoted
    };
    static Line parseLine(std::string raw);
    // [begin, end) of the section's lines after its header; nullopt if absent.
    struct Range {
        std::size_t header, begin, end;
    };
    std::optional<Range> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const Range& range, std::string_view key) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";  // line break of the file; new files use CR LF
    bool finalEol_ = true;      // whether the last line ends with a line break
    bool bom_ = false;          // the text began with a UTF-8 byte-order mark
};

// GetPrivateProfileInt's reading of a value: optional sign, then the leading
// decimal digits ("12abc" is 12, "abc" is 0, "-7" is -7), wrapping at 32 bits.
// An empty value gives `fallback`.
std::int32_t profileInt(std::string_view value, std::int32_t fallback);

// Compares profile names without regard to letter case (ASCII and Latin-1).
bool profileNameEquals(std::string_view a, std::string_view b);

// One-call forms on a file path, as the Windows calls work: every read loads
// the file afresh, every write is one atomic replacement of the file.
std::string readProfileString(const std::filesystem::path& path, std::string_view section,
                              std::string_view key, std::string_view fallback);
std::int32_t readProfileInt(const std::filesystem::path& path, std::string_view section,
                            std::string_view key, std::int32_t fallback);
bool writeProfileString(const std::filesystem::path& path, std::string_view section,
                        std::string_view key, std::string_view value);
bool writeProfileInt(const std::filesystem::path& path, std::string_view section,
                     std::string_view key, std::int64_t value);
bool removeProfileKey(const std::filesystem::path& path, std::string_view section,
                      std::string_view key);

}  // namespace common
