// Registry stand-in: the few registry keys the libraries read and write
// (printer settings under "SOFTWARE\TREVALT\RW510", the photo booth table)
// live in a profile file. A key path is a section, a value name is a key:
//
//   [SOFTWARE\TREVALT\RW510]
//   Contrast1=10              <- double word values as decimal text
//   [Software\Trevalt\MV618\Parameters]
//   Host1=booth1              <- string values as text
//
// Reads look in the user's file first and then in the machine-wide file;
// writes go to the user's file. Key paths and value names are compared
// without regard to letter case, "/" counts as "\". A file that another
// user could have written (see trusted_file.h) is neither read nor written;
// the first time it is met, a diagnostic note says so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace common {

class Registry {
  public:
    // $XDG_CONFIG_HOME/mirandol/registry.ini (~/.config when unset; the home
    // folder from the password database without HOME; no user file at all
    // without one) and /etc/mirandol/registry.ini.
    Registry();
    Registry(std::filesystem::path userFile, std::filesystem::path machineFile);

    static std::filesystem::path defaultUserFile();
    static std::filesystem::path defaultMachineFile();

    const std::filesystem::path& userFile() const { return userFile_; }
    const std::filesystem::path& machineFile() const { return machineFile_; }

    // The value's text; nullopt when key or value is missing.
    std::optional<std::string> readString(std::string_view key, std::string_view name) const;
    // A double word: decimal, "0x" hexadecimal or "dword:" hexadecimal text.
    // nullopt when missing or when the text is not such a number.
    std::optional<std::uint32_t> readDword(std::string_view key, std::string_view name) const;
    bool keyExists(std::string_view key) const;

    // Writes to the user's file, creating it and its folder when needed.
    // Texts with blanks or quotes at either end are kept intact by quoting.
    bool writeString(std::string_view key, std::string_view name, std::string_view text);
    bool writeDword(std::string_view key, std::string_view name, std::uint32_t value);
    // Removes the value from the user's file; false when it was not there.
    bool deleteValue(std::string_view key, std::string_view name);

    // "software/x\\y\" -> "software\x\y": one form for every spelling.
    static std::string normalizeKey(std::string_view key);

  private:
    bool writeRaw(std::string_view key, std::string_view name, std::string_view text);

    std::filesystem::path userFile_;
    std::filesystem::path machineFile_;
};

}  // namespace common
