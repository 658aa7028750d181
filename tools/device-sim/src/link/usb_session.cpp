/*
 * Runs the device end of one USB packet connection. receive() parses each packet, logs it and
 * answers open and close packets with their two lead bytes; malformed packets are only logged.
 * Command packets make this session the device's active one; code 0x47 is dispatched as a link
 * command and any other code goes through the fault table and then dispatchUsb. Replies that must
 * wait are scheduled through later(), which keeps each pending timer id in timers_ so the
 * destructor can cancel them, and work() splits a long wait into keep-alive packets.
 */
#include "link/usb_session.h"

#include <memory>

#include "link/usb_packet.h"

namespace devsim {

UsbSession::UsbSession(EventLoop& loop, Device& device, PacketConnection& connection)
    : loop_(loop), device_(device), connection_(connection) {}

// Pending callbacks capture `this`, so every timer still in timers_ is cancelled before the
// session goes away.
UsbSession::~UsbSession() {
    for (auto id : timers_) loop_.cancel(id);
    device_.forgetSession(this);
}

// Every outgoing packet is logged before it is written; the false first field marks it as sent by
// the device, against the true used for host packets.
void UsbSession::send(const Bytes& packet, const std::string& form, int letter, const Bytes& data) {
    device_.wireLog().add(WireRecord{false, form, "ok", letter, data, packet});
    connection_.send(packet);
}

void UsbSession::receive(ByteView packet) {
    UsbRequest r = parseUsbRequest(packet);
    // The whole packet is copied so each log record keeps the exact bytes received.
    Bytes raw(packet.begin(), packet.end());
    // Only Command falls through to dispatch; the other kinds are fully handled here.
    switch (r.kind) {
        case UsbRequest::Kind::Open:
            device_.wireLog().add(WireRecord{true, "usb-open", "ok", -1, {}, raw});
            send(Bytes{kUsbLead0, kUsbLead1}, "usb-open", -1, {});
            return;
        case UsbRequest::Kind::Close:
            device_.wireLog().add(WireRecord{true, "usb-close", "ok", -1, {}, raw});
            send(Bytes{kUsbLead0, kUsbCloseLead1}, "usb-close", -1, {});
            return;
        case UsbRequest::Kind::Malformed:
            device_.wireLog().add(WireRecord{true, "usb", "malformed", -1, {}, raw});
            return;
        case UsbRequest::Kind::Command:
            break;
    }
    // Any command packet, link or other, makes this the device's active session.
    device_.setActiveSession(this);
    if (r.code == kUsbLinkCommand) {
        handleLinkCommand(packet, r.data);
    } else {
        handleOtherCommand(packet, r.code, r.data);
    }
}

// The first data byte is the link letter and the rest is its data; with no data there is no
// letter, so error number 1 is sent without dispatching.
void UsbSession::handleLinkCommand(ByteView packet, ByteView data) {
    Bytes raw(packet.begin(), packet.end());
    if (data.empty()) {
        device_.wireLog().add(WireRecord{true, "usb-link", "malformed", -1, {}, raw});
        send(encodeUsbError(1), "usb", kUsbError, {});
        return;
    }
    Request request{data[0], Bytes(data.begin() + 1, data.end()), 0, WireForm::Usb};
    device_.wireLog().add(WireRecord{true, "usb-link", "ok", request.letter, request.data, raw});
    Reply reply = device_.dispatch(request);
    // lateBy defers the whole reply, acknowledgement included. It is zeroed in the copy the
    // callback captures, so the deferred reply does not wait a second time.
    if (reply.lateBy.count() > 0) {
        auto late = reply.lateBy;
        reply.lateBy = std::chrono::milliseconds(0);
        later(late, [this, reply] { replyToLinkCommand(reply); });
        return;
    }
    replyToLinkCommand(reply);
}

// Order of precedence: a USB error number replaces everything, no ack sends nothing, a refusal
// ('H' plus anything but 'Q') is followed only by done, and a taken command gets done and then its
// answers after the working delay.
void UsbSession::replyToLinkCommand(const Reply& reply) {
    if (reply.usbError >= 0) {
        send(encodeUsbError(static_cast<std::uint8_t>(reply.usbError)), "usb", kUsbError, {});
        return;
    }
    if (!reply.ack) return;  // silent
    send(encodeUsbReply('H', Bytes{reply.ackLetter}), "usb", 'H', Bytes{reply.ackLetter});
    if (reply.ackLetter != 'Q') {
        send(encodeUsbReply(kUsbDone), "usb", kUsbDone, {});
        return;
    }
    // The answers are copied into the lambda because it may run after `reply` is gone.
    auto finish = [this, answers = reply.answers] {
        send(encodeUsbReply(kUsbDone), "usb", kUsbDone, {});
        for (const Answer& a : answers) sendAnswer(a);
    };
    // For example, a module delay of 300 ms plus a configured answer delay of 200 ms gives a 500
    // ms wait, during which keep-alives are sent.
    auto delay = reply.delay + device_.settings().answerDelay;
    if (delay.count() <= 0) {
        finish();
        return;
    }
    work(delay, finish);
}

// With left 2500 ms and step 1000 ms, keep-alives go out at 1000 and 2000 ms and finish runs at
// 2500 ms; with left equal to step, no keep-alive is sent. A step of zero or less turns
// keep-alives off.
void UsbSession::work(std::chrono::milliseconds left, std::function<void()> finish) {
    auto step = device_.settings().usbKeepAlive;
    if (step.count() <= 0 || left <= step) {
        later(left, std::move(finish));
        return;
    }
    later(step, [this, left, step, finish = std::move(finish)] {
        send(encodeUsbReply(kUsbKeepAlive), "usb", kUsbKeepAlive, {});
        work(left - step, finish);
    });
}

// The id lives in a shared_ptr because it is known only after after() returns, yet the callback
// needs it. The callback removes its id before running the action, so a fired timer is never
// cancelled later and the action may schedule new ones.
void UsbSession::later(std::chrono::milliseconds delay, std::function<void()> action) {
    auto id = std::make_shared<EventLoop::TimerId>(0);
    *id = loop_.after(delay, [this, id, action = std::move(action)] {
        timers_.erase(*id);
        action();
    });
    timers_.insert(*id);
}

void UsbSession::handleOtherCommand(ByteView packet, std::uint8_t code, ByteView data) {
    Bytes raw(packet.begin(), packet.end());
    Bytes payload(data.begin(), data.end());
    device_.wireLog().add(WireRecord{true, "usb", "ok", code, payload, raw});
    // A fault queued for this code is taken before dispatch: Silent drops the packet and UsbError
    // answers with the fault's number.
    std::optional<Fault> fault = device_.faults().take(code, true);
    if (fault && fault->kind == FaultKind::Silent) return;
    if (fault && fault->kind == FaultKind::UsbError) {
        send(encodeUsbError(fault->value), "usb", kUsbError, {});
        return;
    }
    std::optional<UsbReply> reply = device_.dispatchUsb(code, data);
    if (!reply) {
        // Unknown command code: error number 1.
        send(encodeUsbError(1), "usb", kUsbError, {});
        return;
    }
    // Each packet of the module's reply is sent in order with its own status byte.
    for (const UsbPacketOut& p : *reply)
        send(encodeUsbReply(p.status, p.data), "usb", p.status, p.data);
}

// Answer packets use status 0x47, with the letter ahead of the data; the log record keeps the
// letter and data apart.
void UsbSession::sendAnswer(const Answer& answer) {
    Bytes data{answer.letter};
    data.insert(data.end(), answer.data.begin(), answer.data.end());
    send(encodeUsbReply(kUsbLinkCommand, data), "usb-link", answer.letter, answer.data);
}

// An unsolicited answer is the same packet as a solicited one, with no acknowledgement or done
// before it.
void UsbSession::sendUnsolicited(const Answer& answer) {
    sendAnswer(answer);
}

}  // namespace devsim
