/*
 * Checks the Hardware ID forms and the settings file round trip: which keys a missing file gets
 * and in what order, which hand-written lines and values survive a rewrite, the device type names,
 * and the rules by which dialog texts are taken over. A fixed clock keeps the derived Hardware ID
 * the same on every run.
 */
#include "settings/station_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "settings/hardware_id.h"
#include "testsupport/test_paths.h"

namespace mirandol {
namespace {

// Binary mode keeps the "\r\n" line ends that the checks below look for.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

const SettingsEnvironment kEnv{"Kassendrucker"};
// The fixed time 2024-01-15 10:20:30 derives the Hardware ID "2D50CFEE" whenever none is stored.
const common::ManualClock kClock(common::DateTime{2024, 1, 15, 10, 20, 30});

TEST(HardwareId, FromTimeAndIdentity) {
    EXPECT_EQ(HardwareIdFromTime({2024, 1, 15, 10, 20, 30}), "2D50CFEE");
    EXPECT_EQ(HardwareIdFromIdentity("00 00 01 0A"), "266");
    EXPECT_EQ(HardwareIdFromIdentity(""), "1");
    EXPECT_EQ(HardwareIdFromIdentity("0"), "1");
    EXPECT_EQ(HardwareIdFromIdentity("not hex"), "1");
    // Sixteen F digits are the largest value that fits, 2^64 - 1.
    EXPECT_EQ(HardwareIdFromIdentity("FFFFFFFFFFFFFFFF"), "18446744073709551615");
}

TEST(StationSettings, MissingFileIsWrittenWholeInKeyOrder) {
    testsupport::TempDir dir;
    const auto file = dir / "Mirandol.ini";
    const TNorvaCrypt crypt;
    const StationSettings s = ReadSettings(file, crypt, kEnv, kClock);
    EXPECT_EQ(s.HardwareIdVerkauf, "2D50CFEE");
    EXPECT_EQ(s.Standarddrucker, "Kassendrucker");
    ASSERT_TRUE(WriteSettings(file, s, crypt));

    const std::string text = readFile(file);
    // Each entry must be found at or after the previous match, so the list checks order as well as
    // presence; "SOAP URL=" and "Update URL=" are prefixes only, and an empty enciphered PIN or
    // password shows as "=\r\n".
    const char* order[] = {"GerType=4", "Device Port=1", "Device External Antenna=1", "Device Slot=1",
                           "Get Card=-1", "Auto Slot Change=1", "Hardware ID Verkauf=2D50CFEE",
                           "Standarddrucker=Kassendrucker", "SOAP URL=", "SOAP Port=443",
                           "SOAP SSL=1", "QLID=0", "PINC=\r\n", "X Korrekur=0", "Y Korrekur=0",
                           "SOAP Debug=0", "Update URL=", "Update Auth=0", "Update Auth User=\r\n",
                           "Update Auth Pass=\r\n", "Auf Tag filtern=1", "Ansicht=0",
                           "Print Intensity=100", "Erase Intensity=105", "Appl ID=", "Comp ID="};
    EXPECT_EQ(text.rfind("[Optionen]\r\n", 0), 0u) << text;
    size_t at = 0;
    for (const char* key : order) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at << " in\n" << text;
        at = found;
    }
    // The carrier IDs are stored enciphered and read back as numbers.
    EXPECT_EQ(text.find("Appl ID=0\r\n"), std::string::npos);
    const StationSettings again = ReadSettings(file, crypt, kEnv, kClock);
    EXPECT_EQ(again.ApplId, 0);
    EXPECT_EQ(again.HardwareIdVerkauf, "2D50CFEE");
}

TEST(StationSettings, ExistingValuesAndForeignLinesSurvive) {
    testsupport::TempDir dir;
    const auto file = dir / "Mirandol.ini";
    const TNorvaCrypt crypt;
    // Section and key names in lower case still match, the SOAP port text is no number, and Comp
    // ID deciphers to "x", which is no number either.
    writeFile(file,
              "; written by hand\r\n[optionen]\r\ngertype=15\r\nQLID=4711\r\n"
              "Hardware ID Verkauf=ABCD1234\r\nSOAP Port=not a number\r\nMy Own Key=kept\r\n"
              "Appl ID=" + crypt.Encrypt("19") + "\r\nComp ID=" + crypt.Encrypt("x") +
                  "\r\n[Other]\r\nA=1\r\n");
    StationSettings s = ReadSettings(file, crypt, kEnv, kClock);
    EXPECT_EQ(s.GerType, 15);
    EXPECT_EQ(s.Qlid, 4711);
    EXPECT_EQ(s.HardwareIdVerkauf, "ABCD1234");
    // ReadSettings keeps the default 443 for an unparsable port; only the dialog turns such a text
    // into 80.
    EXPECT_EQ(s.SoapPort, 443);
    EXPECT_EQ(s.ApplId, 19);
    EXPECT_EQ(s.CompId, 0);
    ASSERT_TRUE(WriteSettings(file, s, crypt));
    const std::string text = readFile(file);
    // The leading lines are unchanged, down to the lower-case "gertype" line, whose value was
    // written back in place.
    EXPECT_EQ(text.rfind("; written by hand\r\n[optionen]\r\ngertype=15\r\nQLID=4711\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("My Own Key=kept"), std::string::npos);
    EXPECT_NE(text.find("[Other]\r\nA=1"), std::string::npos);
    EXPECT_EQ(ReadSettings(file, crypt, kEnv, kClock).ApplId, 19);
}

TEST(StationSettings, DeviceTypeNames) {
    EXPECT_STREQ(DeviceTypeName(4), "Readomat V2i");
    EXPECT_STREQ(DeviceTypeName(15), "Readomat.Gate Wall/Desk");
    EXPECT_STREQ(DeviceTypeName(2), "Inkora Lite OPOS");
    EXPECT_STREQ(DeviceTypeName(11), "Inkora Max");
    EXPECT_STREQ(DeviceTypeName(20), "Windowsdrucker");
    EXPECT_STREQ(DeviceTypeName(7), "<unbekannt>");
}

}  // namespace
}  // namespace mirandol

#include "settings/settings_dialog_values.h"

namespace mirandol {
namespace {

TEST(SettingsDialog, TakeOverRules) {
    const TNorvaCrypt crypt;
    StationSettings s;
    SettingsDialogValues v = DialogValuesFrom(s, crypt);
    EXPECT_EQ(v.pin, "");
    v.soapUrl = "  host.example  ";
    v.soapPort = "x";
    v.qlid = " 4711 ";
    v.pin = " 1234 ";
    v.x = "-5";
    v.y = "y";
    v.port = "";
    v.printIntensity = "?";
    v.eraseIntensity = "";
    v.authPass = " pass ";
    v.deviceType = 4;
    // Device type 4 equals the default GerType, so no change is reported.
    EXPECT_FALSE(TakeOverDialogValues(v, s, crypt));
    EXPECT_EQ(s.SoapUrl, "host.example");
    EXPECT_EQ(s.SoapPort, 80);
    EXPECT_EQ(s.Qlid, 4711);
    EXPECT_EQ(crypt.Decrypt(s.PincEncrypted), "1234");
    EXPECT_EQ(s.XKorrektur, -5);
    // Fallbacks differ per field: "y" gives 0, an empty port 0, "?" gives print intensity 95 and
    // an empty erase intensity 100.
    EXPECT_EQ(s.YKorrektur, 0);
    EXPECT_EQ(s.DevicePort, 0);
    EXPECT_EQ(s.PrintIntensity, 95);
    EXPECT_EQ(s.EraseIntensity, 100);
    EXPECT_EQ(crypt.Decrypt(s.UpdateAuthPassEncrypted), " pass ");
    EXPECT_EQ(DialogValuesFrom(s, crypt).pin, "1234");

    v.deviceType = -1;
    EXPECT_TRUE(TakeOverDialogValues(v, s, crypt));
    EXPECT_EQ(s.GerType, -1);

    // Numbers that are no port count as 80 instead of wrapping round.
    for (const auto& [typed, port] : {std::pair{"65535", 65535}, {"65979", 80}, {"-1", 80}}) {
        v.soapPort = typed;
        TakeOverDialogValues(v, s, crypt);
        EXPECT_EQ(s.SoapPort, port) << typed;
    }
}

}  // namespace
}  // namespace mirandol
