// Carrier commands: the directory of the presented carrier, reading and
// writing a track under an application and company ID, deleting a layer.
//
// Tracks are laid out by a data-carrier mask table: the file named by
// ZRTOOL_TDF, else the built-in table of the installed tree, else that of the
// build (../data/builtin.tdf next to this program).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/install_paths.h"
#include "zorlink32.h"
#include "zrtool.h"

namespace zrtool {
namespace {

// Time limit in milliseconds for every carrier read and write in this file.
constexpr int32_t kLimitMs = 2000;

// The first choice that applies wins: ZRTOOL_TDF when set and not empty, then builtin.tdf in the
// installed data folder when InstalledDataFolder finds one, else ../data/builtin.tdf relative to
// the program's own folder.
std::filesystem::path maskTablePath() {
    if (const char* path = std::getenv("ZRTOOL_TDF"); path && *path) return path;
    const auto self = common::ExecutablePath();
    const auto installed = common::InstalledDataFolder(self);
    if (!installed.empty()) return installed / "builtin.tdf";
    return self.parent_path().parent_path() / "data" / "builtin.tdf";
}

// Hands the mask table to the library for `apid`; the bytes must outlive
// every track that uses them, so they are kept to the end of the program.
bool loadMasks(int32_t apid) {
    // Read once per process; being static, the pointer given to ZR_SetTDFImage stays valid for
    // later calls with other APIDs.
    static std::vector<char> table;
    if (table.empty()) {
        std::ifstream in(maskTablePath(), std::ios::binary);
        table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A missing file and an empty file both end here; the table stays empty, so a later call
        // tries the file again.
        if (table.empty()) {
            std::fprintf(stderr, "zrtool: no mask table at %s (set ZRTOOL_TDF)\n",
                         maskTablePath().c_str());
            return false;
        }
    }
    // Only a 0 result from the library counts as loaded.
    return ZR_SetTDFImage(table.data(), apid, 1, 8000) == 0;
}

// A directory read into a fresh track handle; closes it on failure.
int32_t readDirectory(Session& s) {
    const int32_t dir = GetTrackHandle(-1, 0);
    // A negative result is returned unchanged, so callers test dir < 0 and pass it to fail as the
    // error code.
    if (dir < 0) return dir;
    const int32_t r = ZR_ReadDir(s.handle, dir, kLimitMs);
    if (r < 0) {
        ZR_CloseHandle(dir);
        return r;
    }
    return dir;
}

void printVariables(int32_t track) {
    // Prints the mask number first, then each variable in the library's index order as
    // NUMBER=TEXT; a variable that fails to read is skipped without a message.
    std::printf("mask: %d\n", GetCurMaskNumber(track));
    const int32_t count = ZR_GetNumOfVars(track);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t variable = ZR_GetVarNumber(track, i);
        char text[256] = {};
        if (ZR_GetVariable(track, variable, text) >= 0) std::printf("%d=%s\n", variable, text);
    }
}

int directory(Session& s, const std::vector<std::string>&) {
    const int32_t dir = readDirectory(s);
    if (dir < 0) return fail("directory", dir);
    char serial[64] = {};
    ZR_GetSerialNumberString(dir, serial);
    std::printf("chip: %d\nserial: %s\n", ZR_GetChipID(dir), serial);
    // Layers are listed by index until ZR_GetTrackInfo fails, so a carrier with no layers prints
    // only chip and serial.
    for (int32_t index = 0;; ++index) {
        int32_t layer = 0, apid = 0, coid = 0;
        if (ZR_GetTrackInfo(dir, index, &layer, &apid, &coid) < 0) break;
        std::printf("layer %d: apid %d coid %d\n", layer, apid, coid);
    }
    ZR_CloseHandle(dir);
    return 0;
}

int readTrack(Session& s, const std::vector<std::string>& args) {
    if (args.size() != 2) throw common::UsageError("read-track: give APID COID");
    const int32_t apid = number(args[0]), coid = number(args[1]);
    // The mask table is loaded and the APID and COID are set before the track handle is taken, the
    // same order writeTrack uses.
    if (!loadMasks(apid)) return fail("read-track: mask table", ZR_E_NO_TABLE);
    SetZRConstants(apid, coid);
    const int32_t track = GetTrackHandle(-1, 0);
    const int32_t r = ZR_ReadTrack(s.handle, track, 0, kLimitMs);
    // Only 0 counts as success here, unlike readDirectory, where only negative results fail.
    if (r != 0) {
        ZR_CloseHandle(track);
        return fail("read-track", r);
    }
    printVariables(track);
    ZR_CloseHandle(track);
    return 0;
}

int writeTrack(Session& s, const std::vector<std::string>& args) {
    if (args.size() < 3)
        throw common::UsageError("write-track: give APID COID MASK [VAR=TEXT ...]");
    const int32_t apid = number(args[0]), coid = number(args[1]), mask = number(args[2]);
    if (!loadMasks(apid)) return fail("write-track: mask table", ZR_E_NO_TABLE);
    SetZRConstants(apid, coid);
    // The directory is read after the constants are set, and its information is copied into the
    // new track before the directory handle is closed.
    const int32_t dir = readDirectory(s);
    if (dir < 0) return fail("write-track: directory", dir);
    const int32_t track = GetTrackHandle(apid, mask);
    if (track < 0) {
        ZR_CloseHandle(dir);
        return fail("write-track: mask " + std::to_string(mask), track);
    }
    ZR_CopyDirInfo(track, dir);
    ZR_CloseHandle(dir);
    // Each assignment splits at its first '=', so the text may itself contain '=': "5=a=b" sets
    // variable 5 to "a=b".
    for (size_t i = 3; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos) {
            // The track is closed before the usage error is thrown, because the exception leaves
            // this function without reaching the close below.
            ZR_CloseHandle(track);
            throw common::UsageError("write-track: expected VAR=TEXT, not '" + args[i] + "'");
        }
        const int32_t r =
            ZR_SetVariable(track, number(args[i].substr(0, eq)), args[i].substr(eq + 1).c_str());
        if (r < 0) {
            ZR_CloseHandle(track);
            return fail("write-track: " + args[i], r);
        }
    }
    // All assignments are made before the single write, so a failure on any of them leaves the
    // carrier unwritten.
    const int32_t r = ZR_WriteTrack(s.handle, track, nullptr, kLimitMs);
    ZR_CloseHandle(track);
    if (r != 0) return fail("write-track", r);
    std::printf("written: apid %d coid %d mask %d\n", apid, coid, mask);
    return 0;
}

int deleteLayer(Session& s, const std::vector<std::string>& args) {
    if (args.size() != 1) throw common::UsageError("delete-layer: give LAYER");
    const int32_t dir = readDirectory(s);
    if (dir < 0) return fail("delete-layer: directory", dir);
    // The layer number from the command line is passed together with the freshly read directory.
    const int32_t r = ZR_KillDir(s.handle, dir, number(args[0]));
    ZR_CloseHandle(dir);
    if (r != 0) return fail("delete-layer", r);
    std::printf("deleted: layer %s\n", args[0].c_str());
    return 0;
}

}  // namespace

void registerCarrierCommands(Registry& registry) {
    // These usage and help texts are what main's usage listing prints for the carrier commands.
    registry.push_back({"directory", "", "carrier type, serial number and layers", directory});
    registry.push_back(
        {"read-track", "APID COID", "read a track and show its variables", readTrack});
    registry.push_back({"write-track", "APID COID MASK [VAR=TEXT ...]",
                        "write a track of mask MASK with the given variables", writeTrack});
    registry.push_back({"delete-layer", "LAYER", "delete a layer of the carrier", deleteLayer});
}

}  // namespace zrtool
