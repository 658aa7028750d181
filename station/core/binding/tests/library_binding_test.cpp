/*
 * Checks Bind against libraries built from fake_library.cpp, copied into a temporary station
 * folder under the real file names so the first path Bind tries finds them. Each exported entry
 * answers its own name, so calling a bound slot shows which symbol it holds.
 */
#include "binding/library_binding.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

namespace fs = std::filesystem;
using NameFn = const char* (*)();

// A station folder holding the fake libraries under their real file names.
struct StationFolder {
    testsupport::TempDir dir;
    // A null file name leaves that library out of the folder.
    StationFolder(const char* device, const char* ticket) {
        const fs::path built = FAKE_LIBRARY_DIR;
        if (device) fs::copy_file(built / device, dir / kDeviceLibraryFile);
        if (ticket) fs::copy_file(built / ticket, dir / kTicketLibraryFile);
    }
};

TEST(LibraryBinding, MissingDeviceLibraryBindsNothing) {
    StationFolder folder(nullptr, "libfake_vendrix.so");
    LibraryBinding binding;
    // Bind returns before it opens the ticket library, so the ticket library in the folder stays
    // unbound.
    EXPECT_EQ(binding.Bind(folder.dir.path()), LibraryBinding::Outcome::DeviceLibraryMissing);
    EXPECT_FALSE(binding.deviceLibraryBound());
    EXPECT_FALSE(binding.ticketLibraryBound());
    EXPECT_FALSE(binding.has(Vx::VX_GetDeviceHandle));
}

TEST(LibraryBinding, BindsEveryNameOfBothLibraries) {
    StationFolder folder("libfake_zorlink_full.so", "libfake_vendrix.so");
    LibraryBinding binding;
    ASSERT_EQ(binding.Bind(folder.dir.path()), LibraryBinding::Outcome::Bound);
    for (int i = 0; i < static_cast<int>(Zr::Count); ++i) {
        const auto entry = static_cast<Zr>(i);
        ASSERT_TRUE(binding.has(entry)) << LibraryBinding::name(entry);
        // The answer matches name(entry) only when the names table lists the entries in the enum's
        // order.
        EXPECT_STREQ(binding.call<NameFn>(entry)(), LibraryBinding::name(entry));
    }
    EXPECT_STREQ(binding.call<NameFn>(Vx::VX_ProduceTicket)(), "VX_ProduceTicket");
    // required() only compares the entry's index with the count of required names.
    EXPECT_TRUE(LibraryBinding::required(Zr::ZRO_SetPreheating));
    EXPECT_FALSE(LibraryBinding::required(Zr::GetVersionNumber));
    binding.Release();
    EXPECT_FALSE(binding.deviceLibraryBound());
    EXPECT_FALSE(binding.has(Zr::ZR_OpenPort));
}

TEST(LibraryBinding, MissingRequiredNameUnloadsBoth) {
    StationFolder folder("libfake_zorlink_no_readdir.so", "libfake_vendrix.so");
    LibraryBinding binding;
    // Bind stops at the first required name it cannot find, keeps that name and releases what it
    // had bound so far.
    EXPECT_EQ(binding.Bind(folder.dir.path()), LibraryBinding::Outcome::RequiredFunctionMissing);
    EXPECT_EQ(binding.missingName(), "ZR_ReadDir");
    EXPECT_FALSE(binding.deviceLibraryBound());
    EXPECT_FALSE(binding.ticketLibraryBound());
    EXPECT_FALSE(binding.has(Zr::SetZRConstants));
}

TEST(LibraryBinding, LedNeedsChipSetupAndTicketLibraryIsOptional) {
    StationFolder folder("libfake_zorlink_no_setupchips.so", nullptr);
    LibraryBinding binding;
    ASSERT_EQ(binding.Bind(folder.dir.path()), LibraryBinding::Outcome::Bound);
    EXPECT_FALSE(binding.has(Zr::ZR_SetupChips));
    // This library exports ZR_SetLED, yet Bind clears that slot because ZR_SetupChips is absent.
    EXPECT_FALSE(binding.has(Zr::ZR_SetLED));
    EXPECT_TRUE(binding.has(Zr::ZR_SetZRNew));
    EXPECT_FALSE(binding.ticketLibraryBound());
    EXPECT_FALSE(binding.has(Vx::VX_GetDeviceHandle));
}

}  // namespace
}  // namespace mirandol
