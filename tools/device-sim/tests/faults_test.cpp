// Misbehaviour on command, seen from the host's end of the wire.
#include <gtest/gtest.h>

#include "devicesim/device_sim.h"
#include "raw_link.h"

using devicesim::DeviceSim;
using simtest::asciiFrame;
using simtest::Bytes;
using simtest::RawLink;

namespace {

// The device's acknowledgement 'Q', from device 1 to host 0 with no data; in these tests it comes
// before the answer to every command that is not refused.
const Bytes kAck = asciiFrame(0x00, 0x01, 'Q', {});
const Bytes kTone = asciiFrame(0x01, 0x00, 'T', {0x01, 0x02, 0x03, 0x04});
// The device's normal answer to kTone: letter 'T' with the single data byte 80. It is read after
// kAck.
const Bytes kToneAnswer = asciiFrame(0x00, 0x01, 'T', {0x80});

// Pairs a fault text for sim.fault with the exact frames the host should read back for the next
// kTone.
struct FaultCase {
    const char* fault;
    std::vector<Bytes> reply;  // frames the host sees for one "T" command
};

TEST(Faults, EachFaultChangesTheReplyOnceThenTheDeviceBehavesAgain) {
    // Refuse replaces the acknowledgement with a lowercase 'q' and sends no answer. Reject and
    // status still acknowledge, then answer 'R', or 'F' carrying 97. Echo first returns the
    // command frame itself and then the normal reply.
    const FaultCase cases[] = {
        {"refuse once", {asciiFrame(0x00, 0x01, 'q', {})}},
        {"reject once", {kAck, asciiFrame(0x00, 0x01, 'R', {})}},
        {"status 97 once", {kAck, asciiFrame(0x00, 0x01, 'F', {0x97})}},
        {"echo once", {kTone, kAck, kToneAnswer}},
    };
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    // All cases share one connection in order, so one frame too many or too few would shift every
    // later readLinkFrame and fail the cases that follow.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.fault(c.fault);
        host.send(kTone);
        for (const Bytes& expected : c.reply) EXPECT_EQ(host.readLinkFrame(), expected);
        // The fault was for one command only.
        host.send(kTone);
        EXPECT_EQ(host.readLinkFrame(), kAck);
        EXPECT_EQ(host.readLinkFrame(), kToneAnswer);
    }
    // Every fault above was armed "once", so after firing none remain in the listing.
    EXPECT_TRUE(sim.command("faults").empty());
}

TEST(Faults, BadChecksumCorruptsOnlyTheAnswer) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    sim.fault("badsum");
    host.send(kTone);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    Bytes answer = host.readLinkFrame();
    ASSERT_EQ(answer.size(), kToneAnswer.size());
    // kToneAnswer ends with two check digits and the 04 end byte; everything before those last
    // three bytes must match, so only the check differs.
    EXPECT_TRUE(std::equal(answer.begin(), answer.end() - 3, kToneAnswer.begin()));
    EXPECT_NE(answer, kToneAnswer);
    // The device's own log of sent frames marks the corrupted answer as "badsum".
    EXPECT_EQ(sim.sent(1).at(0).status, "badsum");
}

TEST(Faults, SilentAndNoAnswerSkipFramesUntilCleared) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    const Bytes deviceNumber = asciiFrame(0x01, 0x00, 'D', {});

    // Silent on "T" only, for good: T gets nothing, D is still answered.
    sim.fault("silent always on=T");
    // With T silenced, the first T gets no acknowledgement at all, so the next two frames read
    // belong to the D sent right after it.
    host.send(kTone);
    host.send(deviceNumber);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    // Index 5 of an ASCII frame is the letter: 1F, two target digits and two source digits come
    // first.
    EXPECT_EQ(host.readLinkFrame()[5], 'D');
    host.send(kTone);
    host.send(deviceNumber);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame()[5], 'D');
    // "always" keeps the fault armed after it has fired, and the listing repeats the armed text
    // with the prefix "fault".
    EXPECT_EQ(sim.command("faults"), std::vector<std::string>{"fault silent always on=T"});

    // No answer twice: acknowledged, carried out, unanswered.
    sim.clearFaults();
    sim.fault("noanswer 2");
    host.send(kTone);
    host.send(kTone);
    host.send(deviceNumber);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    // Three acknowledgements (two T, one D) arrive, and only D gets an answer after them.
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame()[5], 'D');
    // A count of 2 matches the two unanswered tones carried out under noanswer; the two silenced
    // tones from earlier are not in it.
    EXPECT_EQ(sim.show()["tones"], "2");
}

TEST(Faults, DelayedReplyArrivesAfterTheNextCommandsReply) {
    DeviceSim sim;
    RawLink host = RawLink::tcp(sim.tcpPort());
    sim.fault("delay 300 once on=T");
    // The listing writes "once" as the count 1.
    EXPECT_EQ(sim.command("faults"), std::vector<std::string>{"fault delay 300 1 on=T"});
    host.send(kTone);
    host.send(asciiFrame(0x01, 0x00, 'D', {}));
    // D's answer arrives between the two acknowledgements, and the 300 ms delayed tone answer is
    // read last.
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame()[5], 'D');
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame(), kToneAnswer);
    // "delay" without a duration is refused.
    EXPECT_THROW(sim.fault("delay"), devicesim::ControlError);
}

TEST(Faults, ResetDisarmsFaultsAndClearsTheLog) {
    DeviceSim sim;
    sim.fault("reject always");
    // "on=ST" limits this fault to ST commands, so the T below only meets the reject.
    sim.fault("status 80 3 on=ST");
    EXPECT_EQ(sim.command("faults"),
              (std::vector<std::string>{"fault reject always", "fault status 80 3 on=ST"}));
    RawLink host = RawLink::tcp(sim.tcpPort());
    host.send(kTone);
    EXPECT_EQ(host.readLinkFrame(), kAck);
    EXPECT_EQ(host.readLinkFrame(), asciiFrame(0x00, 0x01, 'R', {}));
    // Reset empties both the armed faults and the log of received frames. Parsing of fault texts
    // still refuses the bad forms below.
    sim.reset();
    EXPECT_TRUE(sim.command("faults").empty());
    EXPECT_TRUE(sim.received().empty());
    EXPECT_THROW(sim.fault("status"), devicesim::ControlError);
    EXPECT_THROW(sim.fault("wobble"), devicesim::ControlError);
}

}  // namespace
