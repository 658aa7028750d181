// Handles, process-wide settings, error texts: through the exported
// functions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zorlink32.h"

namespace {

// All 16 slots are handed out in order 0 to 15. The prefixed and unprefixed calls share one table,
// since the 17th request through ZR_GetCommHandle fails. Freeing 5 and 9 then hands them back
// lowest first.
TEST(HandleTable, SixteenCommHandlesLowestSlotFirst) {
    std::vector<int32_t> handles;
    for (int i = 0; i < 16; ++i) handles.push_back(GetCommHandle());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(handles[i], i);
    EXPECT_EQ(ZR_GetCommHandle(), ZR_E_HANDLE);
    EXPECT_EQ(ZR_CloseHandle(5), 0);
    EXPECT_EQ(ZR_CloseHandle(9), 0);
    EXPECT_EQ(GetCommHandle(), 5);
    EXPECT_EQ(GetCommHandle(), 9);
    // handles still holds 5 and 9, which were reissued, so this closes every slot. The next line
    // then shows that a second close of a free handle is refused.
    for (int32_t h : handles) EXPECT_EQ(CloseZRHandle(h), 0);
    EXPECT_EQ(ZR_CloseHandle(3), ZR_E_HANDLE);
}

TEST(HandleTable, InvalidHandlesAreRefused) {
    // -1 and 16 lie outside the 16 slots. 15 is inside but not issued after the previous test
    // freed everything, so a free slot counts as invalid as well.
    for (int32_t h : {-1, 16, 1039, 1040, 15}) EXPECT_EQ(ZR_CloseHandle(h), ZR_E_HANDLE) << h;
    EXPECT_EQ(ZR_ClosePort(-1), ZR_E_HANDLE);
    EXPECT_EQ(ZR_ClosePort(3), ZR_E_HANDLE);
    // These two getters report an invalid handle as 0, not as ZR_E_HANDLE.
    EXPECT_EQ(GetFileHandle(3), 0);
    EXPECT_EQ(ZR_GetUsbReadHandle(40), 0);
    EXPECT_EQ(ZR_GetRXByte(7, 0), ZR_E_HANDLE);
    EXPECT_EQ(ZR_SetTimeout(7, 1, 100), ZR_E_HANDLE);
    EXPECT_EQ(ZR_GetRxErrors(7), ZR_E_HANDLE);
    EXPECT_EQ(ZR_ResetErrorCount(7), ZR_E_HANDLE);
    EXPECT_STREQ(ZR_GetErrorText(7), "invalid handle");
}

TEST(Settings, ConstantsAndIdLists) {
    // In a fresh process the defaults are 7 and 1.
    EXPECT_EQ(GetAPID(), 7);
    EXPECT_EQ(GetGSNR(), 1);
    // SetZRConstants returns its second argument, the value read back by ZR_GetGlobalCOID.
    EXPECT_EQ(SetZRConstants(12, 345), 345);
    EXPECT_EQ(ZR_GetGlobalAPID(), 12);
    EXPECT_EQ(ZR_GetGlobalCOID(), 345);
    // Puts the defaults back so that later tests see them.
    EXPECT_EQ(ZR_SetConstants(7, 1), 1);

    EXPECT_EQ(ZR_SetVendorID(300), 300);
    // The call echoes 512, yet the stored vendor ID stays 300.
    EXPECT_EQ(ZR_SetVendorID(512), 512);
    EXPECT_EQ(ZR_GetGlobalVendorID(), 300);

    // Each row calls one setter with an ID and an index. The accepted rows mark the limits:
    // company 8191 at index 9 and application 511 at index 4. One past either limit, an ID of 0 or
    // a negative index gives ZR_E_UNEXPECTED.
    struct Case {
        int32_t (*fn)(int32_t, int32_t);
        int32_t id, index, result;
    } cases[] = {
        {SetCompanyID, 8191, 9, 0},
        {SetCompanyID, 8192, 0, ZR_E_UNEXPECTED},
        {ZR_SetCompanyID, 5, 10, ZR_E_UNEXPECTED},
        {SetCompanyID, 0, 0, ZR_E_UNEXPECTED},
        {SetApplicationID, 511, 4, 0},
        {ZR_SetApplicationID, 512, 0, ZR_E_UNEXPECTED},
        {SetApplicationID, 1, 5, ZR_E_UNEXPECTED},
        {SetApplicationID, 1, -1, ZR_E_UNEXPECTED},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.id, c.index), c.result) << c.id << "/" << c.index;

    // Both repeat setters return the count they were given.
    EXPECT_EQ(SetCommRepeats(5), 5);
    EXPECT_EQ(ZR_SetCommRepeats(3), 3);
    EXPECT_EQ(GetZRError(), 0);
    EXPECT_EQ(ZR_GetError(), 0);
    EXPECT_EQ(GetVersionNumber(), 580);
}

TEST(Settings, PortSwitchesAndTimeouts) {
    int32_t h = GetCommHandle();
    // Timeout kinds run from 1 to 4, and 0 and 5 are refused. A value of 0 for a valid kind is
    // still taken.
    EXPECT_EQ(ZR_SetTimeout(h, 0, 5), ZR_E_UNEXPECTED);
    EXPECT_EQ(ZR_SetTimeout(h, 5, 5), ZR_E_UNEXPECTED);
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(ZR_SetTimeout(h, kind, 0), 0);
    // A negative read timeout is accepted, not refused.
    EXPECT_EQ(ZR_SetReadTimeout(h, -5), 0);
    for (auto fn : {ZR_SetBinaryMode, ZR_SetBLL4, ZR_SetSioProtocol, ZR_SetOpos, ZR_SetSizeCheck,
                    ZR_SetFlags})
        EXPECT_EQ(fn(h, 1), 0);
    EXPECT_EQ(ZR_SetTargetAddress(h, 3), 0);
    EXPECT_EQ(ZR_SetSourceAddress(h, 2), 0);
    // A fresh handle has made no repeats yet.
    EXPECT_EQ(ZR_GetRepeats(h), 0);
    EXPECT_EQ(ZR_CloseHandle(h), 0);
}

// The numbers are the library's contract with its callers: they never
// change, whatever the table's order or names.
TEST(ErrorCodes, NumbersAndMeanings) {
    const std::pair<int32_t, int32_t> numbers[] = {
        {ZR_OK, 0},
        {ZR_E_HANDLE, -1},
        {ZR_E_NOT_OPEN, -2},
        {ZR_E_BAUDRATE, -4},
        {ZR_E_OPEN, -5},
        {ZR_E_READ, -6},
        {ZR_E_WRITE, -7},
        {ZR_E_SETUP, -8},
        {ZR_E_MEMORY, -9},
        {ZR_E_TOO_LONG, -10},
        {ZR_E_ABORTED, -11},
        {ZR_E_TIMEOUT, -12},
        {ZR_E_NO_CARD, -13},
        {ZR_E_NO_ANSWER, -14},
        {ZR_E_KEY_INDEX, -15},
        {ZR_E_HANDSHAKE, -16},
        {ZR_E_SWITCH, -17},
        {ZR_E_ASCII_CHECKSUM, -18},
        {ZR_E_CHECKSUM, -19},
        {ZR_E_UNEXPECTED, -20},
        {ZR_E_PAGE, -22},
        {ZR_E_TDF_PATH, -23},
        {ZR_E_NO_TABLE, -50},
        {ZR_E_NO_MASK, -51},
        {ZR_E_NO_VARIABLE, -52},
        {ZR_E_VAR_TYPE, -53},
        {ZR_E_VALUE, -54},
        {ZR_E_CHECK, -55},
        {ZR_E_TABLE_RANGE, -56},
        {ZR_E_NO_ENTRY, -57},
        {ZR_E_LAYER, -59},
        {ZR_E_SHORT, -60},
        {ZR_E_CHECK_FIELD, -61},
        {ZR_E_EXPIRY, -62},
        {ZR_E_NO_AREA, -63},
        {ZR_E_PRINTER_WRITE, -200},
        {ZR_E_PRINTER_READY, -203},
        {ZR_E_SERIAL_ZERO, -205},
        {ZR_E_BARCODE_ODD, -206},
        {ZR_E_BARCODE_CHAR, -207},
        {ZR_E_DEVICE_BASE, -1000},
        {ZR_E_PRINTER_VALUE, -2003},
    };
    // Every listed code must map to its own text, not to the fallback that unused numbers get
    // below.
    for (const auto& [code, number] : numbers) {
        EXPECT_EQ(code, number);
        EXPECT_STRNE(ZR_GetErrorMessage(code), "unknown result code") << number;
    }
    // ZR_E_DEVICE(n) is -1000 - n, so 1234 gives -2234. ZR_E_STATUS(0x97) equals the byte read as
    // signed: 151 - 256 = -105.
    EXPECT_EQ(ZR_E_DEVICE(1234), -2234);
    EXPECT_EQ(ZR_E_STATUS(0x97), -105);

    EXPECT_STREQ(ZR_GetErrorMessage(ZR_E_NO_ANSWER),
                 "no answer after all repeats and one re-initialisation");
    EXPECT_STREQ(ZR_GetErrorMessage(ZR_E_SERIAL_ZERO), "serial number is 0");
    // A printer's own error number reads as the device row.
    EXPECT_STREQ(ZR_GetErrorMessage(ZR_E_DEVICE(17)), ZR_GetErrorMessage(ZR_E_DEVICE_BASE));
    // -3 and -21 fall in gaps of the table, -64 and -999 lie between its groups, and 100 is
    // positive.
    for (int32_t unknown : {-3, -21, -64, -999, 100})
        EXPECT_STREQ(ZR_GetErrorMessage(unknown), "unknown result code") << unknown;
}

TEST(ErrorText, ByKindOfPort) {
    int32_t h = GetCommHandle();
    struct Case {
        int32_t port;
        int32_t opos;
        const char* text;
    } cases[] = {
        {500, 0, "generic CODER/ZR/OPOS error"},
        {2130706433, 0, "generic CODER/ZR/OPOS error"},
        {401, 0, "generic CODER/ZR/OPOS error"},
        {0, 0, "generic CODER/ZR/OPOS error"},
        {0, 1, ""},    // an OPOS printer: its own last error, none yet
        {301, 0, ""},  // a parallel printer likewise
    };
    for (const Case& c : cases) {
        // The switch is set anew for every row, so only the row with opos 1 is treated as an OPOS
        // port.
        ZR_SetOpos(h, c.opos);
        // Opening 500 only records the number; the others fail but record it too.
        ZR_OpenPort(h, c.port, 1);
        // The text follows the kind of port last opened on the handle, whether or not the open
        // succeeded.
        EXPECT_STREQ(ZR_GetErrorText(h), c.text) << c.port;
    }
    ZR_CloseHandle(h);
}

}  // namespace
