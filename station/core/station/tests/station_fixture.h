// The fixture of the station tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "builtin_masks.h"
#include "recording_view.h"
#include "station/station.h"
#include "testsupport/test_paths.h"

namespace mirandol {

// A station folder with the built device library next to it, as installed.
struct StationFixture : ::testing::Test {
    testsupport::TempDir dir;
    RecordingView view;
    common::ManualClock clock{common::DateTime{2026, 12, 12, 9, 0, 0}};

    void installDeviceLibrary() {
        std::filesystem::create_symlink(testsupport::binPath("../lib/libZorlink32.so"),
                                        dir / "libZorlink32.so");
    }

    StationEnvironment env() {
        StationEnvironment e;
        e.folder = dir.path();
        e.settings.defaultPrinter = "Kassendrucker";
        e.builtinMasks = BuiltinCarrierMasks();
        e.clock = &clock;
        return e;
    }

    void writeIni(const std::string& lines) {
        std::ofstream(dir / "Mirandol.ini") << "[Optionen]\r\n" << lines;
    }
};

}  // namespace mirandol
