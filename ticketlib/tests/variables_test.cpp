// Ticket variables through the C interface: types, escaping, dates, text form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "handles.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace {

// Each test gets its own image handle, closed again in TearDown.
class VariablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h_ = VX_GetImageHandle(nullptr);
        // A fatal failure in SetUp keeps the test body from running with a bad handle.
        ASSERT_GE(h_, 16);
    }
    void TearDown() override { VX_CloseHandle(h_); }
    std::string Text(int32_t number) {
        char buf[300];
        // Filling the buffer with 'x' first makes a missing terminator show up as trailing x's in
        // the returned string.
        std::memset(buf, 'x', sizeof buf);
        VX_GetTicketVariable(h_, number, buf);
        return buf;
    }
    int32_t h_ = -1;
};

TEST_F(VariablesTest, TextFormsOfEachType) {
    // Each setter stores its own type: integer, double, text and time.
    EXPECT_EQ(VX_SetTicketIData(h_, 1, -42), 0);
    EXPECT_EQ(VX_SetTicketDData(h_, 2, 2.5), 0);
    EXPECT_EQ(VX_SetTicketCData(h_, 3, "Anna Muster"), 0);
    EXPECT_EQ(VX_SetTicketTData(h_, 4, 24, 1, 2018, 14, 5, 9), 0);
    EXPECT_EQ(Text(1), "-42");
    // A double prints with six decimals.
    EXPECT_EQ(Text(2), "2.500000");
    EXPECT_EQ(Text(3), "Anna Muster");
    // A time prints as day, month and four-digit year, a space, then hours, minutes and seconds.
    EXPECT_EQ(Text(4), "24012018 140509");
    // An unset number gives an empty text.
    EXPECT_EQ(Text(99), "");
    // Setting a number again replaces type and value.
    EXPECT_EQ(VX_SetTicketCData(h_, 1, "now text"), 0);
    EXPECT_EQ(Text(1), "now text");
    // RemoveVars clears every variable of the ticket.
    EXPECT_EQ(VX_RemoveVars(h_), 0);
    EXPECT_EQ(Text(1), "");
}

TEST_F(VariablesTest, TextsAreEscapedAndPrintedBack) {
    CTickObject ticket;
    ticket.SetData(3, "a~b");
    const VAR_ENTRY* e = ticket.Variables().Find(3);
    ASSERT_NE(e, nullptr);
    // "~" is stored as a two-byte escape sequence, so stored text cannot be read as a placeholder
    // delimiter.
    EXPECT_EQ(e->s, std::string("a\x05\x7D"
                                "b"));
    ticket.SetData(4, "#|\x05");
    // "#", "|" and the escape byte itself are each stored as two bytes as well.
    EXPECT_EQ(ticket.Variables().Find(4)->s, std::string("\x05\x22\x05\x7B\x05\x04"));
    // CreateLine turns the escapes back into the original characters when it fills a placeholder.
    EXPECT_STREQ(ticket.CreateLine("<~x/3#00%s|~>"), "<a~b>");
    EXPECT_STREQ(ticket.CreateLine("~x/4#00%s|~"), "#|\x05");
}

TEST_F(VariablesTest, LongTextsOverflow) {
    // 2999 characters are stored as they are; 3000 are replaced by the text "OVERFLOW".
    const std::string justFits(2999, 'a');
    const std::string tooLong(3000, 'a');
    CTickObject ticket;
    ticket.SetData(1, justFits.c_str());
    ticket.SetData(2, tooLong.c_str());
    EXPECT_EQ(ticket.Variables().Find(1)->s, justFits);
    EXPECT_EQ(ticket.Variables().Find(2)->s, "OVERFLOW");
    // The text form is cut to its 256-byte buffer.
    EXPECT_EQ(std::strlen(ticket.GetCharVariable(1)), 255u);
}

TEST_F(VariablesTest, DatesBefore1990BecomeYear1996) {
    // Day and month are kept; only the year is replaced.
    EXPECT_EQ(VX_SetTicketTData(h_, 1, 15, 6, 1985, 0, 0, 0), 0);
    EXPECT_EQ(Text(1), "15061996 000000");
    EXPECT_EQ(VX_SetTicketTData(h_, 2, 0, 6, 1990, 12, 0, 0), 0);  // day 0 becomes 1
    EXPECT_EQ(Text(2), "01061990 120000");
    // Month 13 and hour 24 are rejected with VX_E_RANGE.
    EXPECT_EQ(VX_SetTicketTData(h_, 3, 1, 13, 2020, 0, 0, 0), VX_E_RANGE);
    EXPECT_EQ(VX_SetTicketTData(h_, 3, 1, 1, 2020, 24, 0, 0), VX_E_RANGE);
}

TEST_F(VariablesTest, BarcodesAndPositions) {
    // An odd count of digits and a non-digit are both rejected, each with its own code.
    EXPECT_EQ(VX_SetBarcode(h_, 1, 2, 3, 4, "123"), VX_E_BARCODE_ODD);
    EXPECT_EQ(VX_SetBarcode(h_, 1, 2, 3, 4, "12a4"), VX_E_BARCODE_CHAR);
    EXPECT_EQ(VX_SetBarcode(h_, 1, 2, 3, 4, "1234"), 0);
    EXPECT_EQ(VX_SetIntegratedBarcode(h_, "W123"), 0);
    // Positions are converted, truncating towards zero: 10 and 5 become 79 and 39, and -3 becomes
    // -23.
    EXPECT_EQ(VX_SetPrnPosition(h_, 10, 5), 0);
    const CTickObject* t = vendrix::Ticket(h_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPrinterBarcode().digits, "1234");
    EXPECT_EQ(t->GetPrinterBarcode().b, 4);
    EXPECT_EQ(t->GetIntegratedBarcode(), "W123");
    EXPECT_EQ(t->GetPrnPosition().x, 79);
    EXPECT_EQ(t->GetPrnPosition().y, 39);
    EXPECT_EQ(VX_SetPrnPosition(h_, -3, 0), 0);
    EXPECT_EQ(t->GetPrnPosition().x, -23);  // towards zero
    // Coding and printing are both on until switched off.
    EXPECT_EQ(t->GetCoding(), 1);
    EXPECT_EQ(t->GetPrinting(), 1);
    EXPECT_EQ(VX_SetCoding(h_, 0), 0);
    EXPECT_EQ(VX_SetPrinting(h_, 0), 0);
    EXPECT_EQ(VX_SuppressVarnish(h_, 1), 0);
    EXPECT_EQ(t->GetCoding(), 0);
    EXPECT_EQ(t->GetPrinting(), 0);
    EXPECT_EQ(t->IsVarnishSuppressed(), 1);
}

TEST_F(VariablesTest, CarrierVariablesWaitForTheCarrier) {
    CTickObject ticket;
    // Carrier variables report type '?' until a carrier is set; an ordinary unset number reports '
    // '.
    EXPECT_EQ(ticket.GetVariable(20005).type, '?');
    EXPECT_EQ(ticket.GetVariable(20009).type, '?');
    EXPECT_EQ(ticket.GetVariable(12).type, ' ');
    // From carrier 0x1'0000'0002, 20005 gets the low 32 bits (2) and 20007 the whole value as
    // decimal text; the other three arguments go to 20009, 20006 and 20008.
    ticket.SetCarrier(0x1'0000'0002ULL, 5, 7, 3);
    const BEL_ENTRY low = ticket.GetVariable(20005);
    ASSERT_EQ(low.type, 'I');
    EXPECT_EQ(*static_cast<const int32_t*>(low.value), 2);
    const BEL_ENTRY serial = ticket.GetVariable(20007);
    ASSERT_EQ(serial.type, 'S');
    EXPECT_STREQ(static_cast<const char*>(serial.value), "4294967298");
    EXPECT_EQ(*static_cast<const int32_t*>(ticket.GetVariable(20009).value), 5);
    EXPECT_EQ(*static_cast<const int32_t*>(ticket.GetVariable(20006).value), 7);
    EXPECT_EQ(*static_cast<const int32_t*>(ticket.GetVariable(20008).value), 3);
}

}  // namespace
