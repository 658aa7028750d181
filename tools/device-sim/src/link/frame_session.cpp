/*
 * Drives one connection's byte stream through a four-state parser. Idle gathers stray bytes as
 * garbage; Link or Sio gathers a frame from its start byte to its end byte; Raw gathers a fixed
 * number of bytes announced by the previous reply. Complete frames are decoded, filtered by
 * address and checksum, logged and passed to the device's dispatch. reply() then writes the
 * acknowledgement, switches to raw mode if asked and sends the answers at once or through later().
 * Every pending timer id is kept in timers_ so the destructor can cancel callbacks that capture
 * this.
 */
#include "link/frame_session.h"

#include "link/link_frame.h"
#include "link/sio_frame.h"

namespace devsim {

namespace {
// Longer than any frame a host sends; a runaway frame is dropped.
constexpr std::size_t kMaxFrame = 1024;
}  // namespace

// lastForm_ starts from the settings so sendUnsolicited has a wire form even before any host frame
// has arrived.
FrameSession::FrameSession(EventLoop& loop, Device& device, StreamConnection& connection)
    : loop_(loop), device_(device), connection_(connection), lastForm_(defaultForm()) {}

// Pending timers capture this, so they are cancelled here; otherwise a delayed reply could run on
// a destroyed session.
FrameSession::~FrameSession() {
    for (auto id : timers_) loop_.cancel(id);
    device_.forgetSession(this);
}

// The SIO family always uses SIO frames. For other families only Binary yields binary, so both
// Ascii and Auto start out as Ascii.
WireForm FrameSession::defaultForm() const {
    const DeviceSettings& s = device_.settings();
    if (s.family == Family::Sio) return WireForm::Sio;
    return s.frames == FrameChoice::Binary ? WireForm::Binary : WireForm::Ascii;
}

void FrameSession::log(bool fromHost, WireForm form, const std::string& status, int letter,
                       const Bytes& data, ByteView raw) {
    std::string formName(wireFormName(form));
    device_.wireLog().add(
        WireRecord{fromHost, formName, status, letter, data, Bytes(raw.begin(), raw.end())});
}

// Stray bytes go into the wire log as one record, not one per byte.
void FrameSession::flushGarbage() {
    if (garbage_.empty()) return;
    device_.wireLog().add(WireRecord{true, "garbage", "malformed", -1, {}, garbage_});
    garbage_.clear();
}

// If a frame was still in progress, its bytes join the garbage first, so a frame cut short by a
// new start byte is logged as malformed.
void FrameSession::startFrame(State state, std::uint8_t first) {
    if (state_ != State::Idle) garbage_.insert(garbage_.end(), frame_.begin(), frame_.end());
    flushGarbage();
    state_ = state;
    frame_.assign(1, first);
}

// The family decides which start byte is recognised in Idle; the other family's start byte counts
// as garbage.
void FrameSession::receive(ByteView bytes) {
    const bool sioDevice = device_.settings().family == Family::Sio;
    for (std::uint8_t b : bytes) {
        switch (state_) {
            case State::Raw:
                frame_.push_back(b);
                // Raw mode ignores frame markers: with rawFollows 3, the next three bytes are
                // taken whatever they are. The swap hands the bytes to dispatchRaw and leaves
                // frame_ empty for the next frame.
                if (frame_.size() == rawExpected_) {
                    state_ = State::Idle;
                    device_.wireLog().add(WireRecord{true, "raw", "ok", rawLetter_, {}, frame_});
                    Bytes data;
                    data.swap(frame_);
                    device_.dispatchRaw(rawLetter_, data);
                }
                continue;
            case State::Idle:
                if (!sioDevice && b == kFrameStart) {
                    startFrame(State::Link, b);
                } else if (sioDevice && b == kSioStart) {
                    startFrame(State::Sio, b);
                } else {
                    garbage_.push_back(b);
                }
                break;
            case State::Link:
                // A start byte always begins a new frame; 0x04 cannot occur
                // inside a frame in either form.
                if (b == kFrameStart) {
                    startFrame(State::Link, b);
                    break;
                }
                frame_.push_back(b);
                // An end byte that arrives before six bytes (start, target, source, letter, check,
                // end) is kept as frame content, and collection goes on.
                if (b == kFrameEnd && frame_.size() >= 6) {
                    // Idle first: the reply may switch to raw data.
                    state_ = State::Idle;
                    handleLinkFrame();
                }
                break;
            case State::Sio:
                if (b == kSioStart) {
                    startFrame(State::Sio, b);
                    break;
                }
                frame_.push_back(b);
                // Six bytes is an SIO acknowledgement: start, kind, dest, source, check, end.
                if (b == kSioEnd && frame_.size() >= 6) {
                    state_ = State::Idle;
                    handleSioFrame();
                }
                break;
        }
        // A frame that passes kMaxFrame without an end byte becomes garbage, and the parser
        // returns to Idle to wait for the next start byte.
        if ((state_ == State::Link || state_ == State::Sio) && frame_.size() > kMaxFrame) {
            garbage_.insert(garbage_.end(), frame_.begin(), frame_.end());
            frame_.clear();
            state_ = State::Idle;
        }
    }
    // Otherwise garbage waits until the next frame start; flushing here keeps the buffer from
    // growing without bound.
    if (garbage_.size() > kMaxFrame) flushGarbage();
}

// An Ascii setting forces ASCII, Binary forces binary, and Auto decides per frame from its shape.
void FrameSession::handleLinkFrame() {
    FrameChoice choice = device_.settings().frames;
    bool ascii = choice == FrameChoice::Ascii ||
                 (choice == FrameChoice::Auto && looksLikeAsciiFrame(frame_));
    WireForm form = ascii ? WireForm::Ascii : WireForm::Binary;
    DecodedFrame d = ascii ? decodeAsciiFrame(frame_) : decodeBinaryFrame(frame_);
    if (!d.wellFormed) {
        log(true, form, "malformed", -1, {}, frame_);
        return;
    }
    const LinkFrame& f = d.frame;
    const std::uint8_t address = device_.settings().address;
    // The address query N with target 0 is accepted regardless of the device address. Frames for
    // other targets are only logged.
    bool forMe = f.target == address || (f.letter == 'N' && f.target == 0);
    if (!forMe) {
        log(true, form, "foreign", f.letter, f.data, frame_);
        return;
    }
    // Form and host are recorded before the checksum test because sendFrame takes its target from
    // lastHost_, so the q refusal reaches the sender in its own form.
    lastForm_ = form;
    lastHost_ = f.source;
    device_.setActiveSession(this);
    if (!d.checksumOk) {
        // The reader refuses a frame it cannot trust; the host repeats it.
        log(true, form, "badsum", f.letter, f.data, frame_);
        sendFrame(form, 'q', {}, false);
        return;
    }
    log(true, form, "ok", f.letter, f.data, frame_);
    if (f.letter == 'Q' || f.letter == 'q') return;  // the host's acknowledgement
    Request request{f.letter, f.data, f.source, form};
    // frame_ is passed as the raw bytes so an echo can repeat the frame exactly.
    reply(request, device_.dispatch(request), frame_);
}

// Unlike link frames, a bad SIO checksum gets no reply at all. Acknowledgements are only logged,
// and lastHost_ changes only once a command has passed every check.
void FrameSession::handleSioFrame() {
    DecodedSio d = decodeSioFrame(frame_);
    const SioFrame& f = d.frame;
    if (!d.wellFormed) {
        log(true, WireForm::Sio, "malformed", -1, {}, frame_);
        return;
    }
    const std::uint8_t address = device_.settings().address;
    int letter = f.isAck() ? -1 : f.letter;
    if (f.dest != kSioDeviceDest && f.dest != address) {
        log(true, WireForm::Sio, "foreign", letter, f.data, frame_);
        return;
    }
    if (!d.checksumOk) {
        log(true, WireForm::Sio, "badsum", letter, f.data, frame_);
        return;
    }
    if (f.isAck()) {
        device_.wireLog().add(WireRecord{true, "sio-ack", "ok", -1, {}, frame_});
        return;
    }
    log(true, WireForm::Sio, "ok", letter, f.data, frame_);
    lastForm_ = WireForm::Sio;
    lastHost_ = f.source;
    device_.setActiveSession(this);
    Request request{f.letter, f.data, f.source, WireForm::Sio};
    Reply r = device_.dispatch(request);
    if (f.kind % 2 == 0) r.ack = false;  // even kinds are not acknowledged
    reply(request, r, frame_);
}

void FrameSession::reply(const Request& request, const Reply& r, ByteView raw) {
    // A late reply is replayed whole after lateBy, with lateBy set to zero so it does not defer
    // again. The raw bytes are copied because frame_ will be reused by then.
    if (r.lateBy.count() > 0) {
        Reply onTime = r;
        onTime.lateBy = std::chrono::milliseconds(0);
        later(r.lateBy, [this, request, onTime, copy = Bytes(raw.begin(), raw.end())] {
            reply(request, onTime, copy);
        });
        return;
    }
    // The echo uses raw before the raw-mode branch below clears frame_.
    if (r.echo) {
        connection_.write(raw);
        device_.wireLog().add(WireRecord{false, "echo", "ok", request.letter, request.data,
                                         Bytes(raw.begin(), raw.end())});
    }
    WireForm form = request.form;
    // The acknowledgement is corrupted only when no answers follow; otherwise the corruption goes
    // to the last answer.
    bool corruptAck = r.corruptChecksum && r.answers.empty();
    if (r.ack) {
        // Only a Q acknowledgement becomes an SIO acknowledgement frame; any other letter is sent
        // as a command frame.
        bool sioAck = form == WireForm::Sio && r.ackLetter == 'Q';
        sendFrame(form, r.ackLetter, {}, corruptAck, sioAck);
    }
    if (r.rawFollows > 0) {
        // The host sends the data once it has the answer, so the bytes
        // that come from now on are data whatever the answer delay.
        state_ = State::Raw;
        rawLetter_ = request.letter;
        rawExpected_ = r.rawFollows;
        frame_.clear();
    }
    if (r.answers.empty()) return;
    // Reply delay and setting delay add up: r.delay 20 ms with answerDelay 50 ms sends the answers
    // after 70 ms.
    auto delay = r.delay + (form == WireForm::Sio ? device_.settings().sioDelay
                                                  : device_.settings().answerDelay);
    auto answers = r.answers;
    bool corrupt = r.corruptChecksum;
    // The answers and flag are captured by value, so the send works after r and request are gone.
    auto send = [this, form, answers, corrupt] {
        for (std::size_t i = 0; i < answers.size(); ++i)
            sendFrame(form, answers[i].letter, answers[i].data, corrupt && i + 1 == answers.size());
    };
    if (delay.count() <= 0) {
        send();
    } else {
        later(delay, send);
    }
}

// Uses the form of the last addressed frame; sendFrame also targets its host.
void FrameSession::sendUnsolicited(const Answer& answer) {
    sendFrame(lastForm_, answer.letter, answer.data, false);
}

void FrameSession::sendFrame(WireForm form, std::uint8_t letter, const Bytes& data, bool corrupt,
                             bool sioAck) {
    const std::uint8_t address = device_.settings().address;
    Bytes raw;
    if (form == WireForm::Sio) {
        SioFrame f;
        f.kind = sioAck ? kSioAck : kSioCommand;
        f.dest = kSioHost;
        f.source = address;
        f.letter = letter;
        f.data = data;
        raw = encodeSioFrame(f, corrupt);
        device_.wireLog().add(WireRecord{false, sioAck ? "sio-ack" : "sio",
                                         corrupt ? "badsum" : "ok", sioAck ? -1 : letter, data,
                                         raw});
    } else {
        // The target is the source of the last accepted frame, and the source is the device's own
        // address.
        LinkFrame f{lastHost_, address, letter, data};
        raw =
            form == WireForm::Binary ? encodeBinaryFrame(f, corrupt) : encodeAsciiFrame(f, corrupt);
        log(false, form, corrupt ? "badsum" : "ok", letter, data, raw);
    }
    connection_.write(raw);
}

// The wrapper removes its own id from timers_ before running, so timers_ holds only pending timers
// and the destructor never cancels one that already fired.
void FrameSession::later(std::chrono::milliseconds delay, std::function<void()> action) {
    // The id is only known after arming, so the action looks it up by value.
    auto id = std::make_shared<EventLoop::TimerId>(0);
    *id = loop_.after(delay, [this, id, action = std::move(action)] {
        timers_.erase(*id);
        action();
    });
    // The action only runs from a later loop pass, never inside after(), so this insert always
    // happens before the wrapper's erase.
    timers_.insert(*id);
}

}  // namespace devsim
