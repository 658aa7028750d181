// The C boundary: the library's own error codes keep their numbers and
// texts, and no exception crosses into a C caller.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "c_boundary.h"
#include "vendrix.h"

namespace {

// Each row ties a public constant to its number and its exact text, so renumbering a code or
// rewording a text makes this test fail.
TEST(ErrorCodes, NumbersAndTextsStayAsPublished) {
    struct Code {
        int32_t constant;
        int32_t number;
        const char* text;
    } codes[] = {
        {VX_E_LAYER_CANCELLED, 5,
         "layer transfer cancelled by the progress callback before the first byte"},
        {VX_E_HANDLE, -1,
         "bad handle, no free slot, a text line or font that failed, a barcode that does not "
         "fit, or no picture or path for the photo dialog"},
        {VX_E_SEND, -2, "printer command or data block not sent"},
        {VX_E_OPEN, -5, "port, raw output port or printer not opened"},
        {VX_E_PICTURE, -6, "picture not loaded, rendered or drawn, or a ticket face not rendered"},
        {VX_E_OUTPUT_WRITE, -7, "card-printer output not written, or a photo not decoded"},
        {VX_E_NO_OUTPUT, -8,
         "no card printer, office printer or device for the carrier data, or a photo file not "
         "written"},
        {VX_E_MONOCHROME, -9, "picture cannot be turned monochrome"},
        {VX_E_DIALOG_CLOSED, -11, "photo dialog closed without a photo"},
        {VX_E_NO_ANSWER, -12,
         "no answer from the printer within the read time, or the printer not readied for a "
         "ticket"},
        {VX_E_NO_TEXT, -20, "nothing to return"},
        {VX_E_RANGE, -53, "argument out of range"},
        {VX_E_NO_DATA_MASK, -57, "no such data mask"},
        {VX_E_WINDOWS_PRINTER, -100, "office printer not opened"},
        {VX_E_LAYER_SEND, -200, "layer not sent"},
        {VX_E_LAYER, -201, "layer out of range or not sent"},
        {VX_E_ABORTED, -202,
         "aborted by the progress callback, a photo capture cancelled, or the ticket not "
         "started"},
        {VX_E_NOT_READY, -203, "printer not ready in time"},
        {VX_E_SETTING_READ, -205, "printer setting not read back"},
        {VX_E_BARCODE_ODD, -206, "barcode text has an odd number of digits"},
        {VX_E_BARCODE_CHAR, -207, "barcode text holds a character other than 0 to 9"},
        {VX_E_FILE_OPEN, -300, "file not opened"},
        {VX_E_FILE_READ, -301, "file not read"},
        {VX_E_FILE_WRITE, -302, "file not written"},
        {VX_E_MASK_FILE, -303, "not a valid mask file, or no mask file loaded"},
        {VX_E_MASK_INDEX, -304, "mask index out of range, or no mask selected"},
        {VX_E_PRINT_POSITION, -1101,
         "ticket not in the print position, or a card-printer command failed"},
        {VX_E_TEXT, -2003, "text too long, index or value out of range"},
        {VX_E_NO_DIALOG, -2004, "no window system to show a dialog on"},
    };
    for (const Code& c : codes) {
        EXPECT_EQ(c.constant, c.number) << c.text;
        // The text is looked up by the plain number, the same way a C caller would pass it.
        EXPECT_STREQ(VX_GetErrorCodeText(c.number), c.text) << c.number;
    }
    // Success, and numbers that only Zorlink32 gives, have no text here.
    for (int32_t other : {0, 1, -13, -1000})
        EXPECT_STREQ(VX_GetErrorCodeText(other), "") << other;
}

TEST(CBoundary, AnEscapingExceptionBecomesTheRefusal) {
    using vendrix::Guarded;
    // Guarded catches anything thrown inside the call and returns VX_E_HANDLE converted to the
    // lambda's return type; both a std::bad_alloc and a plain int are caught.
    EXPECT_EQ(Guarded([]() -> int32_t { throw std::bad_alloc(); }), VX_E_HANDLE);
    // For an unsigned return type, the value is VX_E_HANDLE cast to that type, so -1 becomes
    // 18446744073709551615.
    EXPECT_EQ(Guarded([]() -> uint64_t { throw std::runtime_error("decoder"); }),
              static_cast<uint64_t>(VX_E_HANDLE));
    // A function that returns a pointer refuses with nullptr instead of the code.
    EXPECT_EQ(Guarded([]() -> uint8_t* { throw 42; }), nullptr);
    // When nothing is thrown, the lambda's own value passes through unchanged.
    EXPECT_EQ(Guarded([] { return 7; }), 7);
}

}  // namespace
