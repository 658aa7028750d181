// Parallel-port printers: the text commands on the wire, the error status
// loop with busy answers and printer errors, and the queries' answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wire_device.h"
#include "zorlink32.h"

using Commands = std::vector<std::string>;

namespace {

// The fake parallel printer attaches after the handle exists. TearDown removes it before the
// handle is closed.
class ParallelPrinter : public ::testing::Test {
  protected:
    void SetUp() override {
        handle = GetCommHandle();
        ASSERT_GE(handle, 0);
        printer.emplace(handle);
    }
    void TearDown() override {
        printer.reset();
        ZR_CloseHandle(handle);
    }
    int32_t handle = -1;
    std::optional<wiretest::LptPrinter> printer;
};

// Every command goes out as ESC, text and CR. The drawing command is preceded by one readiness
// "KE" and followed by two, and the point's text gains a trailing 0.
TEST_F(ParallelPrinter, BytesOnTheWireAreEscTextCr) {
    ASSERT_EQ(ZR_DrawPoint(handle, 5, 6), 0);
    const std::string wire(printer->pipe->written.begin(), printer->pipe->written.end());
    EXPECT_EQ(wire, "\x1bKE\r\x1bP 5 6 0\r\x1bKE\r\x1bKE\r");
}

// Most calls wait with "KE", send their command, then send "KE" twice. Head clean sends no
// trailing pair. Reset, reader on and wait send a single command. A tray below 1 and a move of 0
// send nothing but still return 0. Contrast and intensity send their first argument minus one.
// Erase mode 1 with range 5..9 becomes "KC 3 5 9", mode 0 drops the range, and mode 2 becomes "KC
// 1".
TEST_F(ParallelPrinter, PrintingCommandsWaitSendAndAskTheStatus) {
    struct Case {
        const char* name;
        std::function<int32_t(int32_t)> call;
        Commands expected;
    } cases[] = {
        {"text",
         [](int32_t h) { return ZR_DrawText(h, 10, 20, 1, 2, 3, 4, "Hallo Welt"); },
         {"KE", "T 10 20 1 2 3 4 0 Hallo Welt", "KE", "KE"}},
        {"barcode",
         [](int32_t h) { return ZR_DrawBarcode(h, 1, 2, 3, 40, "1234"); },
         {"KE", "B 1 2 3 0 0 0 40 0 1234", "KE", "KE"}},
        {"line",
         [](int32_t h) { return ZR_DrawLine(h, 1, 2, 3, 4); },
         {"KE", "L1 1 2 3 4 0 ", "KE", "KE"}},
        {"bar",
         [](int32_t h) { return ZR_DrawBar(h, 1, 2, 3, 4); },
         {"KE", "L 1 2 3 4", "KE", "KE"}},
        {"rect",
         [](int32_t h) { return ZR_DrawRect(h, 1, 2, 3, 4, 5); },
         {"KE", "C 1 2 3 4 5 0", "KE", "KE"}},
        {"circle",
         [](int32_t h) { return ZR_DrawCircle(h, 7, 8, 9); },
         {"KE", "CI 7 8 9 0", "KE", "KE"}},
        {"clear", [](int32_t h) { return ZR_ClearLayer(h); }, {"KE", "F", "KE", "KE"}},
        {"print", [](int32_t h) { return ZR_PrintTicket(h); }, {"KE", "I 0", "KE", "KE"}},
        {"print ex", [](int32_t h) { return ZR_PrintTicketEx(h, 3); }, {"KE", "I 3", "KE", "KE"}},
        {"verify",
         [](int32_t h) { return ZR_PrintTicketVerify(h, 1, 2, 3, 4, 5, "ok"); },
         {"KE", "IB 1 2 3 4 5 ok", "KE", "KE"}},
        {"erase range",
         [](int32_t h) { return ZR_EraseTicket(h, 1, 5, 9); },
         {"KE", "KC 3 5 9", "KE", "KE"}},
        {"erase all",
         [](int32_t h) { return ZR_EraseTicket(h, 0, 9, 5); },
         {"KE", "KC 0", "KE", "KE"}},
        {"erase mode",
         [](int32_t h) { return ZR_EraseTicket(h, 2, 0, 0); },
         {"KE", "KC 1", "KE", "KE"}},
        {"rapport", [](int32_t h) { return ZR_Rapport(h); }, {"KE", "!FF", "KE", "KE"}},
        {"test card", [](int32_t h) { return ZR_PrintTestCard(h, 2); }, {"KE", "A 2", "KE", "KE"}},
        {"head clean", [](int32_t h) { return ZR_HeadCleanCycle(h, 4); }, {"KE", "KW 4"}},
        {"contrast",
         [](int32_t h) { return ZR_ModifyContrast(h, 3, 7); },
         {"KE", "+$C 2 7", "KE", "KE"}},
        {"intensity",
         [](int32_t h) { return ZR_ModifyIntensity(h, 1, 5); },
         {"KE", "+$L 0 5", "KE", "KE"}},
        {"feed manual", [](int32_t h) { return ZR_GetTicket(h, 0); }, {"KE", "KZ", "KE", "KE"}},
        {"feed tray", [](int32_t h) { return ZR_GetTicket(h, 1); }, {"KE", "MI", "KE", "KE"}},
        {"eject", [](int32_t h) { return ZR_ExitTicket(h); }, {"KE", "ME", "KE", "KE"}},
        {"eject ex",
         [](int32_t h) { return ZR_ExitTicketEx(h, 101); },
         {"KE", "ME 101", "KE", "KE"}},
        {"tray", [](int32_t h) { return ZR_ChooseTray(h, 2, 1); }, {"KE", "KR 2 1", "KE", "KE"}},
        {"tray below 1", [](int32_t h) { return ZR_ChooseTray(h, 0, 1); }, {}},
        {"move", [](int32_t h) { return ZR_MoveTicket(h, 3); }, {"KE", "MM 3 1", "KE", "KE"}},
        {"move none", [](int32_t h) { return ZR_MoveTicket(h, 0); }, {}},
        {"drop head", [](int32_t h) { return ZR_DropHead(h); }, {"KE", "!M", "KE", "KE"}},
        {"lift head", [](int32_t h) { return ZR_LiftHead(h); }, {"KE", "!D", "KE", "KE"}},
        {"ticket time-out",
         [](int32_t h) { return ZR_SetTicketTimeout(h, 20); },
         {"KE", "KN 20", "KE", "KE"}},
        {"strobe",
         [](int32_t h) { return ZR_SetStrobeTime(h, 120); },
         {"KE", "+L 120", "KE", "KE"}},
        {"erase strobe",
         [](int32_t h) { return ZR_SetEraseStrobeTime(h, 150); },
         {"KE", "+D 150", "KE", "KE"}},
        {"MM print",
         [](int32_t h) { return ZR_SetMMPrintStrobeTime(h, 60); },
         {"KE", "+M 60", "KE", "KE"}},
        {"MM erase",
         [](int32_t h) { return ZR_SetMMEraseStrobeTime(h, 70); },
         {"KE", "+N 70", "KE", "KE"}},
        {"reset", [](int32_t h) { return ZR_ResetPrinter(h); }, {"."}},
        {"reader on", [](int32_t h) { return ZR_SwitchReadomat(h, 1); }, {"ZR"}},
        {"wait", [](int32_t h) { return ZR_WaitForReady(h, 100); }, {"KE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case so that each case sees only its own commands.
        printer->commands.clear();
        EXPECT_EQ(c.call(handle), 0);
        EXPECT_EQ(printer->commands, c.expected);
    }
}

// An LPT coder hands its channel to its built-in reader before every link
// frame on the parallel port.
TEST_F(ParallelPrinter, LinkFramesGoToTheReaderFirst) {
    // A link frame sent without waiting for an acknowledgement must first switch the channel to
    // the reader. The wire starts with ESC ZR CR, and no further ESC-led command follows.
    ASSERT_EQ(ZR_S(handle, 'T', nullptr, 0, /*waitForAck=*/0, nullptr), 0);
    const std::string wire(printer->pipe->written.begin(), printer->pipe->written.end());
    ASSERT_GT(wire.size(), 4u);
    EXPECT_EQ(wire.substr(0, 4), "\x1bZR\r");
    EXPECT_EQ(wire.find('\x1b', 4), std::string::npos) << "only the link frame follows";
}

TEST_F(ParallelPrinter, MetamorphosisPrintsWithFour) {
    ZR_SetMetamorphosis(handle, 1);
    EXPECT_EQ(ZR_PrintTicket(handle), 0);
    // Index 1 because the readiness "KE" comes first. Metamorphosis turns the plain print into "I
    // 4".
    EXPECT_EQ(printer->commands.at(1), "I 4");
}

// Each case is rejected before the printer is contacted. The cases cover a 7-digit or lettered
// barcode, a 501-character text, strobe values just outside their accepted range, a ticket
// time-out of 21, and version buffers of 19 or 39 bytes, which give ZR_E_TOO_LONG and
// ZR_E_UNEXPECTED.
TEST_F(ParallelPrinter, ArgumentErrorsSendNothing) {
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        int32_t expected;
    } cases[] = {
        {"odd barcode", [&] { return ZR_DrawBarcode(handle, 1, 2, 0, 30, "1234567"); },
         ZR_E_BARCODE_ODD},
        {"letter in barcode", [&] { return ZR_DrawBarcode(handle, 1, 2, 0, 30, "12A4"); },
         ZR_E_BARCODE_CHAR},
        {"long text",
         [&] { return ZR_DrawText(handle, 1, 2, 0, 1, 0, 0, std::string(501, 'x').c_str()); },
         ZR_E_VALUE},
        {"strobe low", [&] { return ZR_SetStrobeTime(handle, 49); }, ZR_E_PRINTER_VALUE},
        {"strobe high", [&] { return ZR_SetStrobeTime(handle, 251); }, ZR_E_PRINTER_VALUE},
        {"erase strobe above 150", [&] { return ZR_SetEraseStrobeTime(handle, 151); },
         ZR_E_PRINTER_VALUE},
        {"MM erase above 150", [&] { return ZR_SetMMEraseStrobeTime(handle, 250); },
         ZR_E_PRINTER_VALUE},
        {"ticket time-out", [&] { return ZR_SetTicketTimeout(handle, 21); }, ZR_E_PRINTER_VALUE},
        {"version buffer",
         [&] {
             char b[19];
             return ZR_PollPrinterVersion(handle, b, 19, 1);
         },
         ZR_E_TOO_LONG},
        {"version buffer < 40",
         [&] {
             char b[39];
             return ZR_PollPrinterVersion(handle, b, 39, 1);
         },
         ZR_E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    // All cases together must leave the printer's command log empty.
    EXPECT_TRUE(printer->commands.empty());
}

TEST_F(ParallelPrinter, BusyAnswersAreAskedAgain) {
    // Three busy answers "8004" are asked again until the "0" arrives, and all four answers are
    // used up.
    printer->statusAnswers = {"8004", "8004", "8004", "0"};
    EXPECT_EQ(ZR_GetErrorStatus(handle), 0);
    EXPECT_TRUE(printer->statusAnswers.empty());
}

// A code followed by text becomes ZR_E_DEVICE(code), with the whole line kept as error text. A
// bare number such as 8104 or -3 is returned unchanged and is also the text.
TEST_F(ParallelPrinter, PrinterErrorsCarryTheirText) {
    struct Case {
        const char* answer;
        int32_t result;
        const char* text;
    } cases[] = {
        {"1234 Papierstau", ZR_E_DEVICE(1234), "1234 Papierstau"},
        {"8104", 8104, "8104"},
        {"-3", -3, "-3"},
    };
    for (const Case& c : cases) {
        printer->statusAnswers = {c.answer};
        EXPECT_EQ(ZR_GetErrorStatus(handle), c.result);
        EXPECT_STREQ(ZR_GetErrorText(handle), c.text);
    }
    // A printing command reports the status that follows it.
    printer->statusAnswers = {"0", "17 Kopf offen"};
    EXPECT_EQ(ZR_ClearLayer(handle), ZR_E_DEVICE(17));
}

TEST_F(ParallelPrinter, TimeOutsGiveTheirText) {
    // A time limit of 0 gives up at once with ZR_E_PRINTER_READY and the text "printer timed out".
    EXPECT_EQ(ZR_GetErrorStatusTimed(handle, 0), ZR_E_PRINTER_READY);
    EXPECT_STREQ(ZR_GetErrorText(handle), "printer timed out");
    // A printer that stays busy is given up within the time asked for.
    printer->statusAnswers.assign(100000, "8004");
    EXPECT_EQ(ZR_GetErrorStatusTimed(handle, 200), ZR_E_PRINTER_READY);
    EXPECT_STREQ(ZR_GetErrorText(handle), "printer timed out");
}

TEST_F(ParallelPrinter, QueriesConvertTheirAnswers) {
    // Each query command maps to one answer. The tray count comes from "KA 13", the preheating
    // time-out from "KA 14", the head resistance from "KA 3" and the temperature from "KA 4".
    printer->answers = {{"KP", "1604 1 0"}, {"KP 1", "1604 1"}, {"KU 1", "2304 7"}, {"KA 1", "120"},
                        {"KA 13", "3"},     {"KA 14", "45"},    {"KA 3", "812"},    {"KA 4", "61"}};
    EXPECT_EQ(ZR_GetTicketPosition(handle), 2);
    EXPECT_EQ(ZR_IsInPrintingPosition(handle), 1);
    EXPECT_EQ(ZR_GetPrinterProperty(handle), 7);
    EXPECT_EQ(ZR_GetStrobeTime(handle), 120);
    EXPECT_EQ(ZR_GetNumOfTrays(handle), 3);
    EXPECT_EQ(ZR_GetPreheatingTimeout(handle), 45);
    EXPECT_EQ(ZR_ReadHeadResistance(handle), 812);
    EXPECT_EQ(ZR_GetHeadTemperature(handle), 61);
    EXPECT_EQ(ZRO_HasOperatingTemperature(handle), 1);

    // An answer that does not have the expected form, such as "1234" for KP or "0" for KU 1,
    // yields ZR_E_SERIAL_ZERO.
    printer->answers["KP"] = "1234";
    EXPECT_EQ(ZR_GetTicketPosition(handle), ZR_E_SERIAL_ZERO);
    printer->answers["KU 1"] = "0";
    EXPECT_EQ(ZR_GetPrinterProperty(handle), ZR_E_SERIAL_ZERO);
    printer->answers["KP"] = "1604 0 1";
    // ZRO_GetTicketStatus also works on a parallel printer and reads its value from the KP answer.
    EXPECT_EQ(ZRO_GetTicketStatus(handle), 1);
}

TEST_F(ParallelPrinter, VersionAndBarcodeAnswers) {
    printer->answers = {{"?D", "V1.23 2019-05-02"}, {"KV 2", "LPT-FW 4.1"}};
    char buffer[64] = {};
    // The version is compared by prefix only, so the buffer may carry more text after the answer.
    EXPECT_GT(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, -1), 0);
    EXPECT_EQ(std::string(buffer).substr(0, 16), "V1.23 2019-05-02");
    EXPECT_GT(ZR_PollPrinterVersion(handle, buffer, sizeof buffer, 2), 0);
    EXPECT_EQ(std::string(buffer).substr(0, 10), "LPT-FW 4.1");

    printer->commands.clear();
    // The barcode comes from the status answer after "KX". The digits after 1504 are copied and
    // their count, 6, is returned. The arguments 1, 2, 40, 4 go out as "KX 1 4 2 40".
    printer->statusAnswers = {"0", "1504 123456"};
    EXPECT_EQ(ZR_ReadBarcode(handle, 1, 2, 40, 4, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "123456");
    EXPECT_EQ(printer->commands, (Commands{"KE", "KX 1 4 2 40", "KE"}));

    printer->statusAnswers = {"0", "77 kein Code"};
    EXPECT_EQ(ZR_ReadBarcode(handle, 1, 2, 40, 4, buffer, sizeof buffer), ZR_E_DEVICE(77));
    EXPECT_STREQ(ZR_GetErrorText(handle), "77 kein Code");
}

TEST_F(ParallelPrinter, MemoryExtensionAndSettingsWithAnswers) {
    // Every "KE" is answered: status, second "KE", readiness "KE", status.
    printer->statusAnswers = {"0", "0", "0", "8104"};
    EXPECT_EQ(ZR_IsMemoryExtension(handle), 0);
    printer->statusAnswers = {"0", "0", "0", "0"};
    EXPECT_EQ(ZR_IsMemoryExtension(handle), 1);
    printer->statusAnswers = {"5"};
    EXPECT_EQ(ZR_IsMemoryExtension(handle), ZR_E_HANDLE);

    printer->commands.clear();
    EXPECT_EQ(ZR_EnableSpeedOptimizing(handle, 1), 0);
    // Index 1 skips the readiness "KE" in front of the "KO 1" command.
    EXPECT_EQ(printer->commands.at(1), "KO 1");
    // With speed optimizing a feed reads no status.
    printer->commands.clear();
    EXPECT_EQ(ZR_GetTicket(handle, 1), 0);
    // With speed optimizing on, the tray feed sends "KE" and "MI" and reads no status afterwards.
    EXPECT_EQ(printer->commands, (Commands{"KE", "MI"}));
}

}  // namespace
