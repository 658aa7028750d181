// Loading, checking and querying ticket mask files through the C interface.
#include <gtest/gtest.h>

#include <string>

#include "mask_fixture.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

using namespace fixture;

namespace {

// A two-by-two 24-bit Windows bitmap file.
std::vector<uint8_t> SmallBitmap() {
    // The buffer holds the 14-byte file header, the 40-byte info header and 16 bytes of pixels:
    // each row of two 3-byte pixels is padded to 8 bytes, so 54 + 2 * 8 = 70.
    std::vector<uint8_t> b(70, 0);
    b[0] = 'B', b[1] = 'M';
    // Offset 2 holds the file size, and offset 10 holds where the pixels begin, right after both
    // headers.
    PutInt(b, 2, 70);
    PutInt(b, 10, 54);
    // Info header size 40, then width and height of 2 each; the positive height stores the rows
    // bottom-up.
    PutInt(b, 14, 40);
    PutInt(b, 18, 2);
    PutInt(b, 22, 2);
    // One plane at 24 bits per pixel, and at offset 34 the 16 bytes of padded pixel data.
    b[26] = 1;
    b[28] = 24;
    PutInt(b, 34, 16);
    // Bytes 54 to 56 are the first pixel of the first stored row; the other three pixels stay
    // zero.
    for (int i = 54; i < 57; ++i) b[static_cast<std::size_t>(i)] = 255;  // one white dot
    return b;
}

// Each test gets its own temporary folder, and the handles it opened are closed afterwards, so the
// next test again receives 16 as its first image handle.
class MaskFileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Image handles run from 16 to 31; closing one that is not open only returns an error,
        // which is ignored here.
        for (int h = 16; h < 32; ++h) VX_CloseHandle(h);
    }
    // Writes the bytes into the test's folder and returns the full path for the C calls.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        return Save(dir_ / name, bytes);
    }
    // Front uses the defaults 1016 x 648 with flags 1 and holds a text and a rectangle; Back is
    // 640 x 400 with flags 0 and holds one line.
    static std::vector<uint8_t> TwoMasks() {
        return File({Mask("Front", {Text("Hello ~x/10#10%d|~"), Shape(kObjRectangle)}),
                     Mask("Back", {Shape(kObjLine)}, 640, 400, 0)});
    }
    testsupport::TempDir dir_;
};

// Every case must fail both when opened by path and when loaded into an empty handle, and
// afterwards that handle must behave as if no file had been loaded.
TEST_F(MaskFileTest, RefusesBrokenFiles) {
    auto good = TwoMasks();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t expected;
    };
    std::vector<Case> cases;
    // The first mask header starts at 36, so the file header takes 36 bytes and 35 bytes cannot
    // hold it.
    cases.push_back({"35 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 35), VX_E_MASK_FILE});
    auto wrongFileMagic = good;
    // Puts the mask magic where the file magic belongs.
    PutInt(wrongFileMagic, 0, kMaskMagic);
    cases.push_back({"file magic 0x1C31", wrongFileMagic, VX_E_MASK_FILE});
    auto wrongMaskMagic = good;
    PutInt(wrongMaskMagic, 36, 0x1C32);
    cases.push_back({"mask magic", wrongMaskMagic, VX_E_MASK_FILE});
    // The bad type sits in the second mask, after a valid one, so every mask has to be checked,
    // not just the first.
    auto type9 = File({Mask("A", {Shape(kObjLine)}), Mask("B", {Shape(kObjRectangle), Shape(9)})});
    cases.push_back({"object type 9 in the second mask", type9, VX_E_MASK_FILE});
    auto type0 = File({Mask("A", {Shape(0)})});
    cases.push_back({"object type 0", type0, VX_E_MASK_FILE});
    auto truncated = good;
    // Dropping the last 10 bytes cuts into Back's line, the last object in the file.
    truncated.resize(good.size() - 10);
    cases.push_back({"last object cut short", truncated, VX_E_MASK_FILE});
    auto longData = good;
    // The name field at mask offset 44 with its 24 bytes ends the 68-byte mask header, so the
    // first object starts at 104.
    PutInt(longData, 36 + 68 + 4, 1 << 30);  // first object's data length
    cases.push_back({"data length beyond the file", longData, VX_E_MASK_FILE});
    auto extraMask = good;
    // Offset 4 holds the mask count; raising it from 2 to 3 asks for a mask past the end of the
    // data.
    PutInt(extraMask, 4, 3);
    cases.push_back({"mask count larger than the file", extraMask, VX_E_MASK_FILE});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.ted", c.bytes);
        // Opening by path returns the load error in place of a handle.
        EXPECT_EQ(VX_GetImageHandle(path.c_str()), c.expected);
        const int32_t h = VX_GetImageHandle(nullptr);
        // The failed open above kept no slot, so the empty handle is again 16.
        ASSERT_EQ(h, 16);
        EXPECT_EQ(VX_LoadMaskFile(h, path.c_str()), c.expected);
        // A failed load leaves the handle without a file: the count reports the file error and
        // mask 0 cannot be selected.
        EXPECT_EQ(VX_GetNumOfOptMasks(h), VX_E_MASK_FILE);
        EXPECT_EQ(VX_SelectOptMask(h, 0), VX_E_MASK_INDEX);
        // Frees slot 16 again for the next case.
        VX_CloseHandle(h);
    }
}

// A handle opened without a path has no file, so both the count and a file info query fail.
TEST_F(MaskFileTest, MissingFileAndNullPath) {
    EXPECT_EQ(VX_GetImageHandle((dir_ / "none.ted").string().c_str()), VX_E_FILE_OPEN);
    const int32_t h = VX_GetImageHandle(nullptr);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(VX_GetNumOfOptMasks(h), VX_E_MASK_FILE);
    char text[64];
    // Without a loaded file even the valid code 1 is refused, with the mask index error rather
    // than the range error.
    EXPECT_EQ(VX_QueryFileInfo(h, text, 1), VX_E_MASK_INDEX);
}

// A file with no masks does load: the count is 0 rather than the file error, but there is no mask
// 0 to select.
TEST_F(MaskFileTest, ZeroMasksLoads) {
    const std::string path = Write("empty.ted", File({}));
    const int32_t h = VX_GetImageHandle(path.c_str());
    ASSERT_EQ(h, 16);
    EXPECT_EQ(VX_GetNumOfOptMasks(h), 0);
    EXPECT_EQ(VX_SelectOptMask(h, 0), VX_E_MASK_INDEX);
}

// Writes distinct numbers into mask 0's header fields so that each query code can be matched to
// the field it reads.
TEST_F(MaskFileTest, QueriesReportStoredValues) {
    auto bytes = TwoMasks();
    PutInt(bytes, 36 + 8, 11);   // mask 0, offset 8
    PutInt(bytes, 36 + 12, 12);  // offset 12
    PutInt(bytes, 36 + 16, 13);  // offset 16
    PutInt(bytes, 36 + 28, 33);  // x offset
    PutInt(bytes, 36 + 32, 44);  // y offset
    const int32_t h = VX_GetImageHandle(Write("two.ted", bytes).c_str());
    ASSERT_GE(h, 16);
    char text[64];
    // File header: code 1 the count, then offsets 16, 20, 24, 28, 8, 12, 32.
    const std::pair<int32_t, const char*> fileCodes[] = {{1, "2"},   {2, "102"}, {3, "103"},
                                                         {4, "104"}, {5, "105"}, {6, "100"},
                                                         {7, "101"}, {8, "106"}};
    // File() stores 100 + i at offsets 8 to 32 in steps of 4, so for example offset 16 reads back
    // as 102 and offset 8 as 100.
    for (const auto& [code, expected] : fileCodes) {
        ASSERT_EQ(VX_QueryFileInfo(h, text, code), 0) << code;
        EXPECT_STREQ(text, expected) << code;
    }
    // Valid file codes are 1 to 8.
    EXPECT_EQ(VX_QueryFileInfo(h, text, 0), VX_E_RANGE);
    EXPECT_EQ(VX_QueryFileInfo(h, text, 9), VX_E_RANGE);

    // Codes 1, 6, 7, 8 and 9 return the numbers written above; codes 4, 5, 10 and 11 return the
    // width, height, flags and varnish index that Mask() wrote; code 3 returns the name.
    const std::pair<int32_t, const char*> maskCodes[] = {
        {1, "11"}, {2, "2"},  {3, "Front"}, {4, "1016"}, {5, "648"}, {6, "33"},
        {7, "44"}, {8, "12"}, {9, "13"},    {10, "1"},   {11, "-1"}};
    for (const auto& [code, expected] : maskCodes) {
        ASSERT_EQ(VX_QueryMaskInfo(h, text, 0, code), 0) << code;
        EXPECT_STREQ(text, expected) << code;
    }
    // Valid mask codes are 1 to 11.
    EXPECT_EQ(VX_QueryMaskInfo(h, text, 0, 12), VX_E_RANGE);
    // With two masks only indexes 0 and 1 exist.
    EXPECT_EQ(VX_QueryMaskInfo(h, text, 2, 1), VX_E_MASK_INDEX);
    EXPECT_EQ(VX_QueryMaskInfo(h, text, -1, 1), VX_E_MASK_INDEX);
}

// The name field is 24 bytes long; when it is filled completely it carries no terminator, and the
// query must still return exactly those 24 characters.
TEST_F(MaskFileTest, NameOfFullLengthIsCopiedWhole) {
    const std::string name(24, 'N');
    auto bytes = File({Mask("x", {})});
    // Overwrites the name Mask() wrote with 24 'N's and no terminating zero.
    std::memcpy(bytes.data() + 36 + 44, name.data(), 24);
    const int32_t h = VX_GetImageHandle(Write("n.ted", bytes).c_str());
    char text[64];
    ASSERT_EQ(VX_QueryMaskInfo(h, text, 0, 3), 0);
    EXPECT_EQ(std::string(text), name);
}

TEST_F(MaskFileTest, SelectMaskCreatesRenderingObject) {
    auto bytes = TwoMasks();
    // With flags bit 0 set, the x offset 20 is rounded up to the next multiple of 16, which is 32.
    PutInt(bytes, 36 + 28, 20);  // x offset of mask 0 (along the width: rounded to 16)
    const std::string path = Write("two.ted", bytes);
    CTickObject ticket(path.c_str());
    ASSERT_EQ(ticket.GetMaskFileStatus(), 0);
    // The rendering object exists only once a mask is selected.
    EXPECT_EQ(ticket.GetImageDriver(), nullptr);
    ASSERT_EQ(ticket.SelectMask(0), 0);
    CImageDriver* front = ticket.GetImageDriver();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetTicketSize().cx, 1024);  // 1016 rounded up
    // Along the width only the width is rounded, so the height stays 648.
    EXPECT_EQ(front->GetTicketSize().cy, 648);
    EXPECT_EQ(front->GetTicketOffset().x, 32);
    EXPECT_EQ(front->GetColor(), kLayerBlack);
    // Dots are stored row by row with the rounded width 1024 as the row length, so (3, 2) lies at
    // 2 * 1024 + 3.
    EXPECT_EQ(front->DotOffset(3, 2), 2 * 1024 + 3);
    // One entry for each of Front's two objects.
    EXPECT_EQ(ticket.GetObjects().size(), 2u);
    // Selecting the same mask keeps the rendering object.
    ASSERT_EQ(ticket.SelectMask(0), 0);
    EXPECT_EQ(ticket.GetImageDriver(), front);

    // The flag set on the ticket before selecting is passed on to the new rendering object.
    ticket.SuppressBlack(1);
    ASSERT_EQ(ticket.SelectMask(1), 0);
    CImageDriver* back = ticket.GetImageDriver();
    EXPECT_EQ(back->GetTicketSize().cx, 640);
    EXPECT_EQ(back->GetTicketSize().cy, 400);  // across the head: height rounded, 400 already
    EXPECT_EQ(back->IsBlackSuppressed(), 1);
    // Flag bit 0 clear: the print lines run down the columns from the right.
    EXPECT_EQ(back->DotOffset(0, 0), 639 * 400);
    // x = 640 lies outside the width and yields -1.
    EXPECT_EQ(back->DotOffset(640, 0), -1);
    EXPECT_EQ(ticket.SelectMask(2), VX_E_MASK_INDEX);
}

// Variables belong to the ticket, not to the mask file, so a failed reload resets the mask state
// but keeps variable 10.
TEST_F(MaskFileTest, LoadingFromMemoryAndReloadKeepsVariables) {
    const auto bytes = TwoMasks();
    CTickObject ticket;
    ticket.SetData(10, 5);
    ASSERT_EQ(ticket.LoadMaskFile(bytes.data(), static_cast<int64_t>(bytes.size())), 0);
    ASSERT_EQ(ticket.SelectMask(1), 0);
    // 20 bytes are shorter than the 36-byte file header, so the load fails and clears both the
    // loaded masks and the selection.
    ASSERT_EQ(ticket.LoadMaskFile(bytes.data(), 20), VX_E_MASK_FILE);
    EXPECT_EQ(ticket.GetCurrentMask(), -1);
    EXPECT_EQ(ticket.GetNumOfMasks(), VX_E_MASK_FILE);
    EXPECT_NE(ticket.Variables().Find(10), nullptr);
}

// Pictures are indexed by object position: a bitmap that already fits its box is used in place,
// one that must be scaled and turned becomes a new bitmap, and unreadable data or a photo object
// yields an empty picture.
TEST_F(MaskFileTest, PicturesAreKeptForTheSelection) {
    const std::vector<uint8_t> bmp = SmallBitmap();
    MaskObjectSource plain{Prop(kObjPicture, 0, 0, 2, 2), bmp};
    // An 8 x 4 box with scaling and one rotation step, so the 2 x 2 bitmap has to be rebuilt.
    MaskObjectSource turned{Prop(kObjPicture, 0, 0, 8, 4, kObjScale | (1 << kObjRotationShift)),
                            bmp};
    // Three bytes are not a bitmap, so this object gets no picture.
    MaskObjectSource broken{Prop(kObjPicture, 0, 0, 8, 4, kObjScale), {1, 2, 3}};
    const auto bytes = File({Mask("P", {plain, turned, broken, Shape(kObjPhoto)})});
    CTickObject ticket;
    ASSERT_EQ(ticket.LoadMaskFile(bytes.data(), static_cast<int64_t>(bytes.size())), 0);
    ASSERT_EQ(ticket.SelectMask(0), 0);
    EXPECT_EQ(ticket.GetPicture(0).size(), bmp.size());
    EXPECT_FALSE(ticket.GetPicture(0).owned());  // used in place
    ASSERT_FALSE(ticket.GetPicture(1).empty());
    EXPECT_TRUE(ticket.GetPicture(1).owned());
    EXPECT_EQ(ticket.GetPicture(1).data()[0], 'B');
    int32_t width, height;
    // Offsets 18 and 22 hold the new bitmap's width and height; only the size of the height is
    // checked, since its sign gives the row order.
    std::memcpy(&width, ticket.GetPicture(1).data() + 18, 4);
    std::memcpy(&height, ticket.GetPicture(1).data() + 22, 4);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(std::abs(height), 4);
    EXPECT_TRUE(ticket.GetPicture(2).empty());
    // A photo object has no stored data; its picture comes from a capture.
    EXPECT_TRUE(ticket.GetPicture(3).empty());
}

// There are sixteen image slots, 16 to 31, handed out lowest first, and a closed slot is reused.
TEST_F(MaskFileTest, ImageHandlesTakeTheLowestFreeSlot) {
    int32_t handles[16];
    for (int i = 0; i < 16; ++i) {
        handles[i] = VX_GetImageHandle(nullptr);
        EXPECT_EQ(handles[i], 16 + i);
    }
    EXPECT_EQ(VX_GetImageHandle(nullptr), VX_E_HANDLE);
    EXPECT_EQ(VX_CloseHandle(16), 0);
    EXPECT_EQ(VX_CloseHandle(16), VX_E_HANDLE);
    EXPECT_EQ(VX_GetImageHandle(nullptr), 16);
    EXPECT_EQ(VX_CloseHandle(32), VX_E_HANDLE);
    EXPECT_EQ(VX_CloseHandle(-1), VX_E_HANDLE);
    // An image handle is no device handle and the other way round.
    EXPECT_EQ(VX_SetTone(17, 1, 1, 1, 0), VX_E_HANDLE);
    EXPECT_EQ(VX_SetProgressFunc(17, nullptr), VX_E_HANDLE);
    // 0 and 15 lie outside the image range, so these image calls refuse them.
    EXPECT_EQ(VX_RemoveVars(0), VX_E_HANDLE);
    EXPECT_EQ(VX_SetTicketIData(15, 1, 1), VX_E_HANDLE);
}

}  // namespace
