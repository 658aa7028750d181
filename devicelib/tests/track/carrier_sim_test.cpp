// Directory, track reads and writes against device-sim over TCP, in the
// plain, BLL4 and free-space command forms.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devicesim/device_sim.h"
#include "zorlink32.h"

namespace {

// Read once into a function-local static, so every ZR_SetTDFImage call across all tests gets the
// same buffer address.
std::vector<uint8_t>& builtin() {
    static std::vector<uint8_t> t = [] {
        std::ifstream in(BUILTIN_TDF, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }();
    return t;
}

// Each line is followed by a newline, so {"a", "b"} becomes "a\nb\n" and one find() searches every
// line.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Runs once per command form ("plain" or "bll4"), with the simulator reached over TCP instead of a
// pseudo-terminal.
class CarrierSim : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        devicesim::DeviceSimOptions o;
        o.pty = false;
        o.mode = GetParam();
        sim = std::make_unique<devicesim::DeviceSim>(o);
        port = GetCommHandle();
        ASSERT_GE(port, 0);
        ASSERT_EQ(ZR_OpenPort(port, devicesim::kLoopbackPortNumber, sim->tcpPort()), 0);
        // The port is switched to BLL4 only when the simulator runs in that mode, so both ends
        // speak the same form.
        if (bll4()) {
            ASSERT_EQ(ZR_SetBLL4(port, 1), 0);
        }
        // The same table serves every application the tests use: 1, 10, 19 and 21.
        for (int apid : {1, 10, 19, 21}) ZR_SetTDFImage(builtin().data(), apid, 1, 8000);
        SetZRConstants(1, 17);
        // A record with no application or mask; the tests read directories and tracks into it.
        dir = GetTrackHandle(-1, 0);
    }
    void TearDown() override {
        ZR_CloseHandle(dir);
        ZR_CloseHandle(port);
    }
    bool bll4() const { return std::string(GetParam()) == "bll4"; }

    // A ticket of mask `mask` as a produce reply carries it: track data
    // enciphered for the carrier.
    std::vector<uint8_t> ticketBytes(int chip, int apid, int mask, int subtype, int number) {
        const int32_t t = GetTrackHandle(apid, mask);
        EXPECT_GE(t, 16);
        SetIData(t, 11, number);
        if (subtype >= 0) {
            SetIData(t, 28, subtype);
        }
        ZR_SetChipID(t, int16_t(chip));
        ZR_SetSerialNumber64(t, int32_t(ZR_GetSerialNumber(dir)), ZR_GetSerialNumberHigh(dir));
        SetIData(t, -1, mask % 100);  // the stored mask number; the subtype does the rest
        std::vector<uint8_t> raw(size_t(ZR_GetImageSize(t) + 2));
        ZR_GetRawDataBytes(t, raw.data(), int32_t(raw.size()));
        ZR_CloseHandle(t);
        return raw;
    }

    std::unique_ptr<devicesim::DeviceSim> sim;
    int32_t port = -1;
    int32_t dir = -1;
};

TEST_P(CarrierSim, DirectoryOfTheCarrierPresent) {
    // Nobody there: the plain form waits in vain, the BLL4 reader says so.
    EXPECT_EQ(ZR_ReadDir(port, dir, 300), bll4() ? ZR_E_STATUS_NO_CARRIER : ZR_E_NO_CARD);
    // The checks below read the fields back in order: chip 14, serial 12345678, high part 7; then
    // layer 3 with application 5, company 600 and its image bytes.
    sim->command("carrier present 14 12345678 7");
    sim->command("carrier layer 3 5 600 0011223344");
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    EXPECT_EQ(ZR_GetChipID(dir), 14);
    EXPECT_EQ(ZR_GetSerialNumber(dir), 12345678);
    EXPECT_EQ(ZR_GetSerialNumberHigh(dir), bll4() ? 7 : 0);  // the plain form has no high part
    EXPECT_EQ(ZR_GetLayerAPID(dir, 3), 5);
    EXPECT_EQ(ZR_GetLayerCOID(dir, 3), 600);
    EXPECT_EQ(ZR_GetTrackIndex(dir, 3), 0);
    EXPECT_EQ(ZR_GetLayerAPID(dir, 4), ZR_E_LAYER);

    // A search with no matching company gives 0, a match gives the layer index, here 3, and leaves
    // that layer's application and company in GetAPID() and GetGSNR().
    EXPECT_EQ(ZR_SearchTrack(port, dir, 5, 601, 2000), 0);
    EXPECT_EQ(ZR_SearchTrack(port, dir, 5, 600, 2000), 3);
    EXPECT_EQ(GetAPID(), 5);
    EXPECT_EQ(GetGSNR(), 600);

    ASSERT_EQ(ZR_KillDir(port, dir, 3), 0);
    EXPECT_EQ(joined(sim->command("carrier show")).find("layer 3"), std::string::npos);
    EXPECT_EQ(ZR_SearchTrack(port, dir, 5, 600, 2000), 0);  // not the directory from before
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    // Once the directory is read again, layer 3 is gone from the record too.
    EXPECT_EQ(ZR_GetLayerAPID(dir, 3), ZR_E_LAYER);
}

TEST_P(CarrierSim, ExtendedDirectoryCarriesChipInformation) {
    if (!bll4()) GTEST_SKIP() << "BLL4 form only";
    sim->command("carrier present 25 99");
    // The extended directory is a port setting: chip information comes only while it is on, and
    // after it is turned off the same query gives ZR_E_UNEXPECTED.
    ASSERT_EQ(ZR_SetExtDir(port, 1), 0);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    EXPECT_EQ(ZR_GetChipInfo(dir, 0), 4);
    ASSERT_EQ(ZR_SetExtDir(port, 0), 0);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    EXPECT_EQ(ZR_GetChipInfo(dir, 0), ZR_E_UNEXPECTED);
}

// The station's write path for each cipher: produce-reply bytes, build the
// track, variable-bit area on ISO chips, write; then read it back.
TEST_P(CarrierSim, WriteTheTicketThenReadItBack) {
    // Fields are chip, application, expected mask and subtype; a subtype of -1 leaves variable 28
    // unset.
    struct Case {
        int chip, apid, mask, subtype;
    } cases[] = {
        {14, 1, 3, -1},   // serial mask cipher
        {25, 1, 201, 1},  // RC4, subtype 1 turns stored 1 into 201
        {1, 19, 101, 0},  // SNOW 2.0
        {1, 21, 237, 1},  // SNOW 2.0
        {25, 21, 435, 3},
    };
    // Each case puts a new carrier in place with the next serial (5001, 5002, ...).
    int serial = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chip) + "/" + std::to_string(c.apid) + "/" +
                     std::to_string(c.mask));
        sim->command("carrier present " + std::to_string(c.chip) + " " + std::to_string(++serial));
        // The constants are set to the case's application before the directory read; the carrier
        // must then list that application with company 17.
        SetZRConstants(c.apid, 17);
        ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
        const auto raw = ticketBytes(c.chip, c.apid, c.mask, c.subtype, 1234);

        ASSERT_EQ(ZR_InitTrackData(dir, c.chip, c.apid, 17, raw.data(), int32_t(raw.size())), 0);
        EXPECT_EQ(GetCurMaskNumber(dir), c.mask);
        if (ZR_IsIsoChip(c.chip)) {
            ASSERT_GT(ZR_SetVarbitBegin(dir, 53), 0);
        }
        // The last three fields are what the read-back checks as mday, mon and year: 30, 3 and
        // 126.
        ZRTime expiry{0, 0, 0, 30, 3, 126};
        ASSERT_EQ(ZR_WriteTrack(port, dir, &expiry, 2000), 0);
        EXPECT_NE(joined(sim->command("carrier show"))
                      .find("apid " + std::to_string(c.apid) + " coid 17"),
                  std::string::npos);

        // A new record, so the checks see what the carrier holds and not the writing record's
        // state.
        const int32_t back = GetTrackHandle(-1, 0);
        ASSERT_EQ(ZR_ReadTrack(port, back, 0, 2000), 0);
        EXPECT_EQ(GetCurMaskNumber(back), c.mask);
        EXPECT_EQ(ZR_GetLayerMasknumber(back), c.mask);
        EXPECT_EQ(*GetIData(back, 11), 1234);
        ZRTime got{};
        ASSERT_EQ(ZR_GetExpiry(back, &got), 0);
        EXPECT_EQ(got.mday, 30);
        EXPECT_EQ(got.mon, 3);
        EXPECT_EQ(got.year, 126);
        ZR_CloseHandle(back);

        // The record that wrote reads the new entry too, not its directory
        // from before the write.
        ASSERT_EQ(ZR_ReadTrack(port, dir, 0, 2000), 0);
        EXPECT_EQ(*GetIData(dir, 11), 1234);
    }
}

TEST_P(CarrierSim, FallbackCompanySwitchesTheProcessWideOne) {
    sim->command("carrier present 14 777");
    SetZRConstants(1, 33);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    // `t` has read no directory of its own; it takes `dir`'s before the write.
    const int32_t t = GetTrackHandle(1, 3);
    ASSERT_EQ(SetIData(t, 11, 77), 0);
    ZR_CopyDirInfo(t, dir);
    ASSERT_EQ(ZR_WriteTrack(port, t, nullptr, 2000), 0);

    SetZRConstants(1, 17);
    const int32_t r = GetTrackHandle(-1, 0);
    // The entry was written under company 33; with the constants back at 17 and a company of 0
    // requested, the read finds no entry until 33 is registered.
    EXPECT_EQ(ZR_ReadTrack(port, r, 0, 2000), ZR_E_NO_ENTRY);  // company 33 unknown
    ASSERT_EQ(SetCompanyID(33, 4), 0);
    ASSERT_EQ(ZR_ReadTrack(port, r, 0, 2000), 0);
    EXPECT_EQ(GetGSNR(), 33);
    EXPECT_EQ(*GetIData(r, 11), 77);
    EXPECT_EQ(ZR_ReadTrack(port, r, 44, 2000), ZR_E_NO_ENTRY);  // a named company must match
    // Company settings are process-wide, so they are put back for the tests that follow.
    SetCompanyID(1, 4);
    ZR_CloseHandle(t);
    ZR_CloseHandle(r);
}

TEST_P(CarrierSim, UpdateAfterReadForUpdateSkipsTheDirectory) {
    sim->command("carrier present 25 4242");
    SetZRConstants(1, 17);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    const auto raw = ticketBytes(25, 1, 201, 1, 10);
    ASSERT_EQ(ZR_InitTrackData(dir, 25, 1, 17, raw.data(), int32_t(raw.size())), 0);
    ASSERT_EQ(ZR_WriteTrack(port, dir, nullptr, 2000), 0);

    const int32_t t = GetTrackHandle(-1, 0);
    ASSERT_EQ(ZR_ReadForUpdate(port, t, 0, 2000), 0);
    ASSERT_EQ(SetIData(t, 11, 11), 0);
    // Clears the simulator's log so that the loop below sees only the update's commands.
    sim->clearLog();
    ZRTime expiry{0, 0, 0, 1, 0, 127};
    ASSERT_EQ(ZR_UpdateTrack(port, t, &expiry), 0);
    // No directory read: at most the plain form's switching off ("L" 00 00).
    for (const auto& f : sim->receivedCommands())
        EXPECT_FALSE(f.letter == 'L' && !f.data.empty() && f.data[0] != 0);
    const int32_t again = GetTrackHandle(-1, 0);
    ASSERT_EQ(ZR_ReadTrack(port, again, 0, 2000), 0);
    EXPECT_EQ(*GetIData(again, 11), 11);
    ZRTime got{};
    ZR_GetExpiry(again, &got);
    EXPECT_EQ(got.year, 127);
    // The update added no layer 2 beside the entry written above.
    EXPECT_EQ(joined(sim->command("carrier show")).find("layer 2"), std::string::npos);
    ZR_CloseHandle(t);
    ZR_CloseHandle(again);
}

TEST_P(CarrierSim, ImagesWithoutCipherOrMask) {
    sim->command("carrier present 14 31337");
    sim->command("carrier layer 2 9 9 0102030405");
    uint8_t buf[260] = {};
    sim->clearLog();
    // Here layer index 1 is refused and index 0 gives the five bytes of the layer the simulator
    // holds.
    EXPECT_EQ(ZR_ReadTrackImage(port, dir, 1, buf), ZR_E_LAYER);
    if (!bll4()) {  // the plain reader was switched on for the directory: off again
        const auto commands = sim->receivedCommands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back().letter, 'L');
        EXPECT_TRUE(!commands.back().data.empty() && commands.back().data[0] == 0);
    }
    ASSERT_EQ(ZR_ReadTrackImage(port, dir, 0, buf), 5);
    EXPECT_EQ(buf[4], 0x05);
    const uint8_t next[5] = {9, 8, 7, 6, 5};
    // The constants are matched to that layer's application and company before its image is
    // rewritten.
    SetZRConstants(9, 9);
    ASSERT_EQ(ZR_WriteTrackImage(port, dir, 0, next, 0), 0);
    EXPECT_NE(joined(sim->command("carrier show")).find("0908070605"), std::string::npos);
}

// Only status 0x80 is a written track: a reader answering the write with
// 0xF3 (no card) must not read as success.
TEST_P(CarrierSim, AWriteAnsweredWithStatusF3IsNotWritten) {
    sim->command("carrier present 25 4343");
    SetZRConstants(1, 17);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    const auto raw = ticketBytes(25, 1, 201, 1, 10);
    ASSERT_EQ(ZR_InitTrackData(dir, 25, 1, 17, raw.data(), int32_t(raw.size())), 0);
    // The next 'J' command is answered once with status F3, so the write must return ZR_E_NO_CARD
    // and not 0.
    sim->command("fault status F3 once on=J");
    EXPECT_EQ(ZR_WriteTrack(port, dir, nullptr, 2000), ZR_E_NO_CARD);
}

// Every TEST_P above runs once as "plain" and once as "bll4".
INSTANTIATE_TEST_SUITE_P(Forms, CarrierSim, ::testing::Values("plain", "bll4"));

// The free-space form: directory, write and read back through "f" commands.
TEST(CarrierSimFreeSpace, WritesAndReadsBack) {
    devicesim::DeviceSimOptions o;
    o.pty = false;
    o.mode = "bll4";
    devicesim::DeviceSim sim(o);
    const int32_t port = GetCommHandle();
    ASSERT_EQ(ZR_OpenPort(port, devicesim::kLoopbackPortNumber, sim.tcpPort()), 0);
    ASSERT_EQ(ZR_SetBLL4(port, 1), 0);
    // Free space is turned on after BLL4, and the table is loaded for application 10 only, the one
    // written.
    ZR_SetFreespace(port, 1);
    ZR_SetTDFImage(builtin().data(), 10, 1, 8000);
    SetZRConstants(10, 17);
    sim.command("carrier present 14 8080");

    const int32_t dir = GetTrackHandle(-1, 0);
    ASSERT_EQ(ZR_ReadDir(port, dir, 2000), 0);
    EXPECT_EQ(ZR_GetChipID(dir), 14);
    const int32_t t = GetTrackHandle(10, 3);
    ASSERT_EQ(SetIData(t, 11, 77), 0);
    ZR_CopyDirInfo(t, dir);
    ASSERT_EQ(ZR_WriteTrack(port, t, nullptr, 2000), 0);
    EXPECT_NE(joined(sim.command("carrier show")).find("apid 10 coid 17"), std::string::npos);

    const int32_t back = GetTrackHandle(-1, 0);
    ASSERT_EQ(ZR_ReadTrack(port, back, 0, 2000), 0);
    EXPECT_EQ(*GetIData(back, 11), 77);
    for (int32_t h : {back, t, dir, port}) ZR_CloseHandle(h);
}

}  // namespace
