// Loaded photos through the C interface: slots, ranges, the monochrome
// conversion, the picture of a photo object; the compression factors.
#include <gtest/gtest.h>

#include "handles.h"
#include "lenscape/imaging.h"
#include "mask_fixture.h"
#include "photo_factors.h"
#include "testsupport/pictures.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

using namespace fixture;

namespace {

// A mask with two photo objects around a text, monochrome or in colour.
std::vector<uint8_t> PhotoMasks(int32_t flags) {
    // The objects come in this order: photo number 0 at index 0, the text at index 1 and photo
    // number 1 at index 2. The box of photo 1 spans 300..420 by 10..160, which gives the 120 × 150
    // size checked in PictureOfAPhotoObject.
    return File({Mask("Photo",
                      {{Prop(kObjPhoto, 10, 10, 210, 260), {}},
                       Text("name"),
                       {Prop(kObjPhoto, 300, 10, 420, 160, kObjScale | (1 << kObjRotationShift)),
                        {}}},
                      1016, 648, flags)});
}

// Returns -1 when the bytes cannot be read as a picture, a value no real depth takes, so a failed
// read never passes for 1 or 24 bits.
int32_t BitsOf(std::span<const uint8_t> file) {
    const auto info = imaging::ReadInfo(file);
    return info ? info->bitsPerPixel : -1;
}

// Each test gets its own empty image object, closed again in TearDown, plus a 64 × 48 test photo
// and a temporary folder.
class PhotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        image = VX_GetImageHandle(nullptr);
        ASSERT_GE(image, 16);
    }
    void TearDown() override { VX_CloseHandle(image); }
    // Dereferences without a check, so it is only valid between SetUp and TearDown while the
    // handle is open.
    CTickObject& ticket() { return *vendrix::Ticket(image); }
    // The mask is selected after loading because the selected mask's flags decide whether a loaded
    // photo is converted; with no mask file, a photo is kept byte for byte (see SlotsAndRanges).
    void LoadMasks(int32_t flags) {
        const auto bytes = PhotoMasks(flags);
        ASSERT_EQ(ticket().LoadMaskFile(bytes.data(), static_cast<int64_t>(bytes.size())), 0);
        ASSERT_EQ(VX_SelectOptMask(image, 0), 0);
    }

    int32_t image = -1;
    const std::vector<uint8_t> jpeg = testsupport::PhotoFile(64, 48);
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(PhotoTest, SlotsAndRanges) {
    const auto* bytes = jpeg.data();
    // Each of these calls lies outside a range: a length of 9, a length of 10'000'001, a slot of
    // 101 or a slot of -1. Each is refused with VX_E_NO_TEXT.
    EXPECT_EQ(VX_LoadAcquiredImage(image, bytes, 9, 0), VX_E_NO_TEXT);
    EXPECT_EQ(VX_LoadAcquiredImage(image, bytes, 10'000'001, 0), VX_E_NO_TEXT);
    EXPECT_EQ(VX_LoadAcquiredImage(image, bytes, 10, 101), VX_E_NO_TEXT);
    EXPECT_EQ(VX_LoadAcquiredImage(image, bytes, 10, -1), VX_E_NO_TEXT);
    // Only one image handle is open in this test, so the next number is not a handle.
    EXPECT_EQ(VX_LoadAcquiredImage(image + 1, bytes, 10, 0), VX_E_HANDLE);

    // Slot 5 of an empty object: slots 0..4 exist and are empty.
    ASSERT_EQ(VX_LoadAcquiredImage(image, bytes, static_cast<int32_t>(jpeg.size()), 5), 0);
    // Taken as a reference, so the checks below see every later load and delete.
    const AcquiredPhotos& photos = ticket().GetAcquiredPhotos();
    EXPECT_EQ(photos.SlotCount(), 6);
    EXPECT_FALSE(photos.HasLoaded(4));
    EXPECT_EQ(photos.Loaded(5).size(), jpeg.size());  // no mask file: kept as loaded
    // Deleting a slot that was never filled still succeeds. Deleting empties a slot but keeps the
    // count at 6, and only an index at or past the count, such as 6, is refused.
    EXPECT_EQ(VX_DeleteAcquired(image, 4), 0);
    EXPECT_EQ(VX_DeleteAcquired(image, 5), 0);
    EXPECT_FALSE(photos.HasLoaded(5));
    EXPECT_EQ(photos.SlotCount(), 6);
    EXPECT_EQ(VX_DeleteAcquired(image, 6), VX_E_NO_TEXT);

    const std::string file = Save(dir / "photo.jpg", jpeg);
    // File loads share the slot range. A missing file and a null path both fail as VX_E_PICTURE
    // rather than as a range error.
    EXPECT_EQ(VX_LoadAcquired(image, file.c_str(), 101), VX_E_NO_TEXT);
    EXPECT_EQ(VX_LoadAcquired(image, (dir / "missing.jpg").c_str(), 0), VX_E_PICTURE);
    EXPECT_EQ(VX_LoadAcquired(image, nullptr, 0), VX_E_PICTURE);
    ASSERT_EQ(VX_LoadAcquired(image, file.c_str(), 1), 0);
    EXPECT_EQ(photos.Loaded(1).size(), jpeg.size());
}

TEST_F(PhotoTest, MonochromeMasksTurnLoadedPhotosIntoOneBitBitmaps) {
    LoadMasks(kMaskAlongWidth | kMaskMonochromePhotos);
    ASSERT_EQ(VX_LoadAcquiredImage(image, jpeg.data(), static_cast<int32_t>(jpeg.size()), 0), 0);
    const AcquiredPhotos& photos = ticket().GetAcquiredPhotos();
    EXPECT_EQ(photos.Loaded(0)[0], 'B');
    // The monochrome mask flag turns the 24-bit photo into a 1-bit bitmap on load.
    EXPECT_EQ(BitsOf(photos.Loaded(0)), 1);

    // Mode 0 overrides the mask flag for the loads that follow, so slot 1 keeps 24 bits.
    ticket().SetMonochromeMode(0);  // the photo's own depth instead
    ASSERT_EQ(VX_LoadAcquiredImage(image, jpeg.data(), static_cast<int32_t>(jpeg.size()), 1), 0);
    EXPECT_EQ(BitsOf(photos.Loaded(1)), 24);

    // Not a picture: -9, and the slot keeps what was loaded.
    const std::vector<uint8_t> junk(20, 0x42);
    // Bytes that are not a picture fail the conversion with VX_E_MONOCHROME, yet the slot holds
    // all 20 bytes unchanged.
    EXPECT_EQ(VX_LoadAcquiredImage(image, junk.data(), 20, 2), VX_E_MONOCHROME);
    EXPECT_EQ(std::vector<uint8_t>(photos.Loaded(2).begin(), photos.Loaded(2).end()), junk);
    EXPECT_EQ(ticket().SetAcquiredMonochrome(7), VX_E_NO_TEXT);
}

TEST_F(PhotoTest, ColourMasksKeepLoadedPhotos) {
    LoadMasks(kMaskAlongWidth);
    ASSERT_EQ(VX_LoadAcquiredImage(image, jpeg.data(), static_cast<int32_t>(jpeg.size()), 0), 0);
    // Without the monochrome flag, the loaded bytes are stored exactly as they came.
    EXPECT_EQ(ticket().GetAcquiredPhotos().Loaded(0).size(), jpeg.size());
}

// Photo objects take their loaded photo through the picture decoder with
// their own flags; the other objects and photos without one draw nothing.
TEST_F(PhotoTest, PictureOfAPhotoObject) {
    LoadMasks(kMaskAlongWidth);
    ASSERT_EQ(VX_LoadAcquiredImage(image, jpeg.data(), static_cast<int32_t>(jpeg.size()), 1), 0);
    // Photo numbers count only photo objects: object 0 is photo 0, the text has no number, and
    // object 2 is photo 1.
    EXPECT_EQ(ticket().GetPhotoNumber(0), 0);
    EXPECT_EQ(ticket().GetPhotoNumber(1), CTickObject::kNotFound);
    EXPECT_EQ(ticket().GetPhotoNumber(2), 1);
    EXPECT_TRUE(ticket().GetPhoto(0).empty());  // photo 0: neither loaded nor captured
    EXPECT_TRUE(ticket().GetPhoto(1).empty());  // text
    // Object 2 is photo 1, which was loaded into slot 1 just above.
    const CPicture turned = ticket().GetPhoto(2);
    ASSERT_FALSE(turned.empty());
    const imaging::Bitmap drawn = imaging::Decode(turned.bytes());
    EXPECT_EQ(drawn.image().size(), QSize(120, 150));  // scaled to the object
    EXPECT_EQ(turned.bitsPerPixel(), 24);

    // Intensity and contrast brighten and stretch the drawn photo.
    EXPECT_EQ(VX_SetAcquiredIntensity(image, 101), VX_E_TEXT);
    EXPECT_EQ(VX_SetAcquiredContrast(image, -101), VX_E_TEXT);
    EXPECT_EQ(VX_SetAcquiredIntensity(image, 20), 0);
    // The stored intensity is ten times the value passed: 20 becomes 200.
    EXPECT_EQ(ticket().GetAcquiredIntensity(), 200);
    EXPECT_EQ(VX_SetAcquiredContrast(image, -100), 0);  // flat middle grey, then 20 % up
    const QImage toned = imaging::Decode(ticket().GetPhoto(2).bytes()).image();
    // The same grey at (10, 10) and at (100, 140) shows that a contrast of -100 has flattened the
    // whole picture to one tone.
    EXPECT_EQ(toned.pixel(10, 10), qRgb(179, 179, 179));
    EXPECT_EQ(toned.pixel(100, 140), qRgb(179, 179, 179));
}

// Dialog qualities 0, -5 and 80 all give 51, while 1 gives 252 and 100 gives 2, so in those cases
// the factor falls as quality rises. The saved levels rise instead, from 2 at levels 0 and 1 to
// 229 from level 90 on.
TEST(PhotoFactors, CompressionFactors) {
    const struct {
        int32_t quality, factor;
    } dialog[] = {{0, 51}, {-5, 51}, {80, 51}, {100, 2}, {1, 252}, {50, 127}};
    for (const auto& row : dialog)
        EXPECT_EQ(vendrix::PhotoDialogFactor(row.quality), row.factor) << row.quality;
    const struct {
        int32_t level, factor;
    } saved[] = {{0, 2}, {1, 2}, {2, 5}, {50, 127}, {90, 229}, {95, 229}, {100, 229}};
    for (const auto& row : saved)
        EXPECT_EQ(vendrix::SaveJpgFactor(row.level), row.factor) << row.level;
}

// A width of 1201 and a quality of 101 are refused with VX_E_TEXT, and a null file name with
// VX_E_HANDLE, all before any window is needed. Only valid arguments get as far as the dialog,
// which cannot open here.
TEST(PhotoDialogWithoutScreen, RefusesBeforeShowingAnything) {
    EXPECT_EQ(VX_AcquirePhoto("x.jpg", 1201, 100, 50, 0), VX_E_TEXT);
    EXPECT_EQ(VX_AcquirePhoto("x.jpg", 100, 100, 101, 0), VX_E_TEXT);
    EXPECT_EQ(VX_AcquirePhoto(nullptr, 100, 100, 50, 0), VX_E_HANDLE);
    // No windows in this process.
    EXPECT_EQ(VX_AcquirePhoto("x.jpg", 100, 100, 50, 0), VX_E_DIALOG_CLOSED);
}
