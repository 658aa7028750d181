/*
 * Exercises the single shared mask registry, which draws on four sources: a directory path, named
 * table files bound to an application and company range, per-application files read from that path
 * on first lookup, and images handed in by the caller. A lookup prefers a named entry whose range
 * holds the company and otherwise falls back to the application entry. The registry is one
 * instance for the whole process, so it is cleared before and after each test to keep tables from
 * leaking between tests.
 */
#include "masks/registry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tdf_builder.h"
#include "testsupport/test_paths.h"

using namespace zorlink32::masks;

namespace {

class Registry : public ::testing::Test {
  protected:
    void SetUp() override { reg.clear(); }
    void TearDown() override { reg.clear(); }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> tableWith(int maskNumber) {
        return buildTdf({{"m", maskNumber, {{1, 8, 1}}}});
    }
    MaskRegistry& reg = MaskRegistry::instance();
    testsupport::TempDir dir;
};

TEST_F(Registry, PathMustNameAnExistingShortDirectory) {
    EXPECT_EQ(reg.setPath(dir.path().c_str()), 0);
    EXPECT_EQ(reg.setPath((dir.path() / "missing").c_str()), ZR_E_TDF_PATH);
    // A path of 101 characters is refused for its length alone.
    EXPECT_EQ(reg.setPath(std::string(101, 'a').c_str()), ZR_E_TDF_PATH);
    EXPECT_EQ(reg.path(), dir.path().string());  // failures keep the old path
}

TEST_F(Registry, NamedFilesAreFoundByApidAndCompanyRange) {
    writeFile("LOW.TDF", tableWith(11));
    writeFile("HIGH.TDF", tableWith(22));
    ASSERT_EQ(reg.setPath(dir.path().c_str()), 0);
    EXPECT_EQ(reg.setFilename("LOW.TDF", 5, 1, 99), 0);
    EXPECT_EQ(reg.setFilename("HIGH.TDF", 5, 100, 8191), 0);
    // Company 50 lies in LOW's range 1 to 99 and company 100 in HIGH's range 100 to 8191.
    // Application 6 has neither entry nor file.
    ASSERT_NE(reg.find(5, 50), nullptr);
    EXPECT_EQ(reg.find(5, 50)->mask(0).number(), 11);
    EXPECT_EQ(reg.find(5, 100)->mask(0).number(), 22);
    EXPECT_EQ(reg.find(6, 50), nullptr);

    // File names are refused when empty, 13 characters long, or reaching out of the directory.
    // Application 512 and companies 0 or 8192 give ZR_E_UNEXPECTED. A valid name with no file
    // behind it gives ZR_E_TDF_PATH.
    EXPECT_EQ(reg.setFilename("", 5, 1, 2), ZR_E_NO_TABLE);
    EXPECT_EQ(reg.setFilename("THIRTEEN.CHRS", 5, 1, 2), ZR_E_NO_TABLE);
    EXPECT_EQ(reg.setFilename("../LOW.TDF", 5, 1, 2), ZR_E_NO_TABLE);
    EXPECT_EQ(reg.setFilename("LOW.TDF", 512, 1, 2), ZR_E_UNEXPECTED);
    EXPECT_EQ(reg.setFilename("LOW.TDF", 5, 0, 2), ZR_E_UNEXPECTED);
    EXPECT_EQ(reg.setFilename("LOW.TDF", 5, 1, 8192), ZR_E_UNEXPECTED);
    EXPECT_EQ(reg.setFilename("NONE.TDF", 5, 1, 2), ZR_E_TDF_PATH);
}

TEST_F(Registry, NamedListHoldsThirtyTwoEntries) {
    writeFile("A.TDF", tableWith(1));
    ASSERT_EQ(reg.setPath(dir.path().c_str()), 0);
    // Fills the named list with 32 distinct one-company ranges.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(reg.setFilename("A.TDF", 1, i + 1, i + 1), 0);
    EXPECT_EQ(reg.setFilename("A.TDF", 1, 40, 40), ZR_E_NO_TABLE);
    EXPECT_EQ(reg.setFilename("A.TDF", 1, 3, 3), 0);  // same range reuses its entry
    auto image = tableWith(2);
    // A caller image with a company range competes for the same full list.
    EXPECT_EQ(reg.setImage(image.data(), 2, 1, 8000), ZR_E_NO_TABLE);
}

TEST_F(Registry, ApplicationFilesAreLoadedOnDemand) {
    // Application files are named AI plus the six-digit application number and are read on the
    // first lookup for that application.
    writeFile("AI000007.TDF", tableWith(7));
    writeFile("AI000008.TDF", {});
    ASSERT_EQ(reg.setPath(dir.path().c_str()), 0);
    const TdfTable* t = reg.find(7, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mask(0).number(), 7);
    // A repeated lookup returns the very same table, whatever the company.
    EXPECT_EQ(reg.find(7, 4000), t);     // any company
    EXPECT_EQ(reg.find(8, 1), nullptr);  // empty file
    EXPECT_EQ(reg.find(9, 1), nullptr);  // no file
}

TEST_F(Registry, CallerImagesInBothLists) {
    auto named = tableWith(31);
    auto app = tableWith(32);
    auto later = tableWith(33);
    EXPECT_EQ(reg.setImage(named.data(), 1, 1, 8000), 0);
    EXPECT_EQ(reg.setImage(app.data(), 1, 0, 0), 0);
    EXPECT_EQ(reg.find(1, 8000)->mask(0).number(), 31);
    EXPECT_EQ(reg.find(1, 8001)->mask(0).number(), 32);    // outside the range
    EXPECT_EQ(reg.setImage(later.data(), 1, 1, 8000), 0);  // replaces the entry
    EXPECT_EQ(reg.find(1, 5)->mask(0).number(), 33);
    EXPECT_EQ(reg.setImage(nullptr, 1, 1, 8000), ZR_E_NO_TABLE);
    // Application 1 plus 100 to 114 make 16 application entries, after which application 200 is
    // refused.
    for (int apid = 100; apid < 115; ++apid) EXPECT_EQ(reg.setImage(app.data(), apid, 0, 0), 0);
    EXPECT_EQ(reg.setImage(app.data(), 200, 0, 0), ZR_E_NO_TABLE);
}

TEST_F(Registry, TablesThatDoNotParseAreNotFound) {
    auto broken = tableWith(1);
    // Cut to 100 bytes, the table no longer parses, and the lookup finds nothing.
    broken.resize(100);
    writeFile("AI000003.TDF", broken);
    ASSERT_EQ(reg.setPath(dir.path().c_str()), 0);
    EXPECT_EQ(reg.find(3, 1), nullptr);
}

}  // namespace
