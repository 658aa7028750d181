/*
 * Checks the fault options of the simulator: how an option string parses into a Fault with its
 * kind, rslt, info, op, count, delay and mode fields, which strings are refused with
 * std::invalid_argument, and how a FaultBook hands out the faults added to it by operation name,
 * in the order they were added, until a fault's count runs out.
 */
#include "faults.h"

#include <gtest/gtest.h>

namespace serversim {
namespace {

TEST(Faults, OptionsParseOrNameTheirFault) {
    Fault f = parseFaultOption("refuse:rslt=-5,info=Gesperrt,op=produce,count=2");
    EXPECT_EQ(f.kind, FaultKind::Refuse);
    EXPECT_EQ(f.rslt, -5);
    EXPECT_EQ(f.info, "Gesperrt");
    EXPECT_EQ(f.op, "produce");
    EXPECT_EQ(f.count, 2);
    EXPECT_FALSE(f.processes());
    EXPECT_TRUE(parseFaultOption("broken-xml:mode=truncated").truncated);
    EXPECT_TRUE(parseFaultOption("broken-xml").processes());
    EXPECT_EQ(parseFaultOption("delay:ms=250").delayMs, 250);
    EXPECT_TRUE(parseFaultOption("http-status:process=1").processes());
    EXPECT_EQ(parseFaultOption("cut:op=download").kind, FaultKind::Cut);

    // Each of these strings must throw; streaming `bad` into the expectation makes a failure name
    // the string that was accepted.
    for (const char* bad : {"explode", "refuse:rslt=3", "http-status:status=101", "delay:ms=x",
                            "delay:op=everything", "delay:count=-1", "refuse:rslt"}) {
        EXPECT_THROW(parseFaultOption(bad), std::invalid_argument) << bad;
    }
}

TEST(Faults, MatchingCountsAndOrder) {
    FaultBook book;
    book.add(parseFaultOption("refuse:op=produce,count=1"));
    book.add(parseFaultOption("http-status:count=2"));
    book.add(parseFaultOption("corrupt:op=download"));

    // take searches in the order of adding, so the produce-only refuse fault comes before the
    // op-less http-status one, and its count of 1 is then used up.
    EXPECT_EQ(book.take("produce")->kind, FaultKind::Refuse);  // first match wins
    EXPECT_EQ(book.take("produce")->kind, FaultKind::HttpStatus);
    // The http-status fault has no op, so it also matches startup; these two takes spend its count
    // of 2.
    EXPECT_EQ(book.take("startup")->kind, FaultKind::HttpStatus);
    EXPECT_FALSE(book.take("startup"));  // both counted out
    // "any" leaves the update service alone; named update faults stay until cleared.
    book.add(parseFaultOption("http-status"));
    // An op-less fault does not reach getversions, and the corrupt fault has no count, so it is
    // taken again and again; the book still holds it and the new http-status fault.
    EXPECT_FALSE(book.take("getversions"));
    EXPECT_EQ(book.take("download")->kind, FaultKind::Corrupt);
    EXPECT_EQ(book.take("download")->kind, FaultKind::Corrupt);
    EXPECT_EQ(book.list().size(), 2u);
    book.clear();
    EXPECT_FALSE(book.take("produce"));
}

}  // namespace
}  // namespace serversim
