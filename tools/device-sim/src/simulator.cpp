/*
 * Wires the device, its host endpoints and its control endpoints onto one event loop. The
 * constructor prepares the device, and start() opens the listeners and pseudo-terminals; it must
 * run before run() serves them. Each accepted connection becomes a peer keyed by an id from
 * nextId_, holding the connection and the session or line buffer its onReceive callback feeds; a
 * closed peer is erased on a later loop turn. Pseudo-terminal channels such as lpt split their
 * bytes between the module owning the channel and a frame reader. Control lines go to the
 * Controller, whose stop request ends the loop.
 */
#include "simulator.h"

#include "link/link_frame.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "modules/registry.h"

namespace devsim {

namespace {
// Upper bound on a control line still waiting for its newline; a longer pending buffer is thrown
// away.
constexpr std::size_t kMaxControlLine = 1 << 16;
}

// Order matters: modules are installed first, then the state file is loaded, then applyTo lays the
// command-line settings over it, so the command line wins.
Simulator::Simulator(const Options& options)
    : options_(options), device_(DeviceSettings{}), controller_(device_, [this] { loop_.stop(); }) {
    installModules(device_);
    if (!options_.stateFile.empty()) {
        device_.setStateFile(options_.stateFile);
        device_.loadState();
    }
    options_.applyTo(device_.settings());
    device_.wireLog().setTrace(options_.verbose);
}

Simulator::~Simulator() {
    // Sessions refer to their connections: drop them first.
    for (auto& [id, peer] : streams_) peer.session.reset();
    for (auto& [id, peer] : usbPeers_) peer.session.reset();
    // Removes the symlinks and socket files start() created, whether or not the loop ran.
    for (const auto& path : filesToRemove_) ::unlink(path.c_str());
}

std::vector<std::string> Simulator::start() {
    std::vector<std::string> lines;
    if (options_.tcpPort) {
        int port = 0;
        // With port 0 the system picks the port; listenTcp writes the one it got into port, and
        // that is what the announcement line carries.
        UniqueFd fd = listenTcp(options_.bindAddress, *options_.tcpPort, port);
        acceptors_.push_back(std::make_unique<Acceptor>(
            loop_, std::move(fd),
            [this](UniqueFd peer) { addStreamPeer(std::move(peer), "tcp"); }));
        lines.push_back("tcp " + options_.bindAddress + " " + std::to_string(port));
    }
    if (options_.pty) {
        pty_ = openPty();
        lines.push_back("pty " + pty_.path);
        if (!options_.link.empty()) {
            removeStale(options_.link, S_IFLNK);
            // create_symlink throws if the path still exists, so removeStale runs first; with a
            // regular file at the link path the tests expect the run to end with status 1.
            std::filesystem::create_symlink(pty_.path, options_.link);
            filesToRemove_.push_back(options_.link);
            lines.push_back("link " + options_.link);
        }
        // The master side serves the host as an ordinary stream peer, while pty_ keeps the path.
        addStreamPeer(std::move(pty_.master), "pty");
    }
    if (!options_.lptLink.empty()) openChannel("lpt", options_.lptLink, lines);
    if (!options_.usbPath.empty()) {
        // SOCK_SEQPACKET keeps message boundaries, so each USB packet reaches UsbSession as one
        // receive.
        UniqueFd fd = listenUnix(options_.usbPath, SOCK_SEQPACKET);
        filesToRemove_.push_back(options_.usbPath);
        acceptors_.push_back(std::make_unique<Acceptor>(
            loop_, std::move(fd), [this](UniqueFd peer) { addUsbPeer(std::move(peer)); }));
        lines.push_back("usb " + options_.usbPath);
    }
    // Shared by both control listeners: each accepted client gets its own StreamConnection and
    // pending line buffer.
    auto acceptControl = [this](UniqueFd peer) {
        addControlPeer(std::make_unique<StreamConnection>(loop_, std::move(peer), "control"));
    };
    if (!options_.controlPath.empty()) {
        UniqueFd fd = listenUnix(options_.controlPath, SOCK_STREAM);
        filesToRemove_.push_back(options_.controlPath);
        acceptors_.push_back(std::make_unique<Acceptor>(loop_, std::move(fd), acceptControl));
        lines.push_back("control unix " + options_.controlPath);
    }
    if (options_.controlPort) {
        int port = 0;
        UniqueFd fd = listenTcp(options_.bindAddress, *options_.controlPort, port);
        acceptors_.push_back(std::make_unique<Acceptor>(loop_, std::move(fd), acceptControl));
        lines.push_back("control tcp " + options_.bindAddress + " " + std::to_string(port));
    }
    // Standard input is answered on standard output, through the same controller as the socket
    // clients.
    if (options_.readStdin)
        addControlPeer(
            std::make_unique<StreamConnection>(loop_, STDIN_FILENO, STDOUT_FILENO, "stdin"));
    // Pushed after every endpoint is open, so a reader can connect as soon as it sees ready.
    lines.push_back("ready");
    return lines;
}

void Simulator::addStreamPeer(UniqueFd fd, const std::string& transport) {
    // One counter serves stream, USB and control peers, so each new peer gets a fresh id.
    int id = nextId_++;
    StreamPeer& peer = streams_[id];
    peer.connection = std::make_unique<StreamConnection>(loop_, std::move(fd), transport);
    peer.session = std::make_unique<FrameSession>(loop_, device_, *peer.connection);
    // Captures the session pointer, not the peer reference; the map node owns the session until
    // the peer is erased.
    peer.connection->onReceive([session = peer.session.get()](ByteView b) { session->receive(b); });
    peer.connection->onClose([this, id] {
        // Erasing is deferred to a zero-delay timer so the connection is not destroyed inside its
        // own close callback; the lookup by id skips a peer already gone.
        loop_.after(std::chrono::milliseconds(0), [this, id] {
            auto it = streams_.find(id);
            if (it == streams_.end()) return;
            it->second.session.reset();
            streams_.erase(it);
        });
    });
}

void Simulator::addUsbPeer(UniqueFd fd) {
    int id = nextId_++;
    UsbPeer& peer = usbPeers_[id];
    peer.connection = std::make_unique<PacketConnection>(loop_, std::move(fd), "usb");
    // Same life cycle as a stream peer, but packets go to a UsbSession.
    peer.session = std::make_unique<UsbSession>(loop_, device_, *peer.connection);
    peer.connection->onReceive([session = peer.session.get()](ByteView b) { session->receive(b); });
    peer.connection->onClose([this, id] {
        loop_.after(std::chrono::milliseconds(0), [this, id] {
            auto it = usbPeers_.find(id);
            if (it == usbPeers_.end()) return;
            it->second.session.reset();
            usbPeers_.erase(it);
        });
    });
}

void Simulator::openChannel(const std::string& channel, const std::string& link,
                            std::vector<std::string>& lines) {
    // channels_ is a vector that may reallocate when another channel is added, so the callbacks
    // below hold the index, not this reference.
    ChannelPeer& peer = channels_.emplace_back();
    peer.pty = openPty();
    // A stale link is cleared and the new one is recorded for removal; the announcement line reads
    // CHANNEL PTY LINK.
    removeStale(link, S_IFLNK);
    std::filesystem::create_symlink(peer.pty.path, link);
    filesToRemove_.push_back(link);
    lines.push_back(channel + " " + peer.pty.path + " " + link);
    peer.connection =
        std::make_unique<StreamConnection>(loop_, std::move(peer.pty.master), channel);
    // A second FrameSession on the same connection; channelInput decides, run by run, whether it
    // or the owning module sees the bytes.
    peer.reader = std::make_unique<FrameSession>(loop_, device_, *peer.connection);
    const std::size_t index = channels_.size() - 1;
    peer.connection->onReceive(
        [this, channel, index](ByteView bytes) { channelInput(channel, index, bytes); });
}

void Simulator::channelInput(const std::string& channel, std::size_t index, ByteView bytes) {
    ChannelPeer& peer = channels_[index];
    // With no module owning the channel, the input is dropped.
    Module* owner = device_.channelOwner(channel);
    if (!owner) return;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A link frame for the reader: from its start byte to its end byte
        // (both never occur inside a frame).
        if (peer.inFrame || (bytes[i] == kFrameStart && owner->channelHandedToReader())) {
            // Inside a frame, scanning resumes at i; at a fresh start byte it begins after it.
            // Example: bytes S a b E x with S at 0: end stops at 3, is moved past the end byte, S
            // a b E goes to the reader and i becomes 4. Without an end byte, inFrame stays true
            // and the partial frame is passed on now, with the rest arriving in the next call.
            std::size_t end = i + (peer.inFrame ? 0 : 1);
            while (end < bytes.size() && bytes[end] != kFrameEnd) ++end;
            peer.inFrame = end == bytes.size();
            if (!peer.inFrame) ++end;
            peer.reader->receive(bytes.subspan(i, end - i));
            i = end;
            continue;
        }
        // Channel bytes up to the next possible frame start: a command among
        // them may hand the channel to the reader.
        std::size_t end = i + 1;
        while (end < bytes.size() && bytes[end] != kFrameStart) ++end;
        // The search began at i+1, so a start byte the owner did not hand over stays inside this
        // run instead of being seen again at i.
        const ByteView run = bytes.subspan(i, end - i);
        i = end;
        // Logged with the channel name as form, no letter and the run as raw bytes; the printer
        // test checks form lpt and these exact bytes.
        device_.wireLog().add(WireRecord{true, channel, "ok", -1, {}, Bytes(run.begin(), run.end())});
        Bytes answer = owner->consumeChannel(device_, run);
        if (answer.empty()) continue;
        device_.wireLog().add(WireRecord{false, channel, "ok", -1, {}, answer});
        const std::chrono::milliseconds delay = owner->channelAnswerDelay();
        if (delay.count() > 0) {
            // The answer is moved into the timer, and the connection is looked up by index when
            // the timer fires, since the peer reference may be stale by then.
            loop_.after(delay, [this, index, answer = std::move(answer)] {
                channels_[index].connection->write(answer);
            });
        } else {
            peer.connection->write(answer);
        }
    }
}

void Simulator::addControlPeer(std::unique_ptr<StreamConnection> connection) {
    int id = nextId_++;
    ControlPeer& peer = controls_[id];
    peer.connection = std::move(connection);
    peer.connection->onReceive([this, id](ByteView b) { controlInput(id, b); });
    // The end of standard input is not the end of the simulator: scripts run
    // it in the background with input from /dev/null.
    peer.connection->onClose([this, id] {
        // Deferred like the host peers, so the connection is not destroyed inside its own
        // callback.
        loop_.after(std::chrono::milliseconds(0), [this, id] { controls_.erase(id); });
    });
}

void Simulator::controlInput(int id, ByteView bytes) {
    auto it = controls_.find(id);
    // A peer already erased gets nothing more; otherwise it stays valid through the loop, because
    // controls_ is only erased from a deferred callback.
    if (it == controls_.end()) return;
    std::string& pending = it->second.pending;
    pending.append(bytes.begin(), bytes.end());
    std::size_t eol;
    // Runs each complete line. For example, "show\r\nset a" executes show without its carriage
    // return and keeps "set a" for later bytes.
    while ((eol = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string answer = Controller::render(controller_.execute(line));
        // The command may have ended the loop; the peer is still there.
        it->second.connection->write(answer);
    }
    // Only the unterminated tail is left here; beyond 64 KiB it is discarded without an answer.
    if (pending.size() > kMaxControlLine) pending.clear();
}

}  // namespace devsim
