/*
 * Starts the simulator as a child process for one test and drives it over a Unix control socket
 * with a line protocol. The constructor builds the command line from the options and waits for the
 * child's "ready" line. It then scans the output collected so far for endpoint lines and connects
 * the control socket. Every later helper goes through command(), which writes one line and gathers
 * reply lines until "ok" or "error ...". The wait helpers repeat show() or received() every 10 ms
 * until their deadline.
 */
#include "devicesim/device_sim.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace devicesim {

namespace {

// "-" in a wire log field means no bytes. Otherwise each pair of characters is read in base 16, so
// "1F30" gives 0x1F, 0x30. The i + 1 < size bound drops an odd last character.
std::vector<std::uint8_t> hexBytes(const std::string& text) {
    std::vector<std::uint8_t> out;
    if (text == "-") return out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace

DeviceSim::DeviceSim(DeviceSimOptions options) : options_(std::move(options)) {
    // The control socket lives in the private temporary folder. Its length is checked against
    // sun_path only in connectControl.
    controlPath_ = (temp_.path() / "control.sock").string();
    std::vector<std::string> args{"--control", controlPath_, "--no-stdin"};
    // Port 0 lets the simulator pick a free port. The port it chose is read back from its "tcp"
    // output line below.
    if (options_.tcp) args.insert(args.end(), {"--tcp", "0"});
    if (options_.pty) args.push_back("--pty");
    if (!options_.link.empty()) args.insert(args.end(), {"--link", options_.link});
    if (options_.usb) args.insert(args.end(), {"--usb", (temp_.path() / "usb.sock").string()});
    if (options_.lpt) args.insert(args.end(), {"--lpt", (temp_.path() / "lpt").string()});
    if (!options_.mode.empty()) args.insert(args.end(), {"--mode", options_.mode});
    if (!options_.frames.empty()) args.insert(args.end(), {"--frames", options_.frames});
    if (!options_.stateFile.empty())
        args.insert(args.end(), {"--state", options_.stateFile.string()});
    // Extra arguments come after every generated flag.
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());

    process_ = std::make_unique<testsupport::ChildProcess>(
        testsupport::binPath("device-sim").string(), args);
    // The constructor fails unless a line equal to "ready" appears within startTimeout.
    if (!process_->waitForLine([](const std::string& l) { return l == "ready"; },
                               options_.startTimeout))
        throw std::runtime_error("device-sim did not report ready");
    // Each line is split into up to three words, KIND A B. The pty and usb paths are the second
    // word, while the tcp port and the lpt path are the third. Lines of other kinds are ignored.
    // std::stoi throws when a "tcp" line has no numeric third word.
    for (const std::string& line : process_->output()) {
        std::istringstream in(line);
        std::string kind, a, b;
        in >> kind >> a >> b;
        if (kind == "tcp") tcpPort_ = std::stoi(b);
        if (kind == "pty") ptyPath_ = a;
        if (kind == "usb") usbPath_ = a;
        if (kind == "lpt") lptPath_ = b;
    }
    connectControl();
}

// The control connection is closed before the child process is ended by resetting process_.
DeviceSim::~DeviceSim() {
    if (controlFd_ >= 0) ::close(controlFd_);
    process_.reset();
}

void DeviceSim::connectControl() {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, which the memcpy below copies with size + 1.
    if (controlPath_.size() >= sizeof sa.sun_path)
        throw std::runtime_error("control path too long");
    std::memcpy(sa.sun_path, controlPath_.c_str(), controlPath_.size() + 1);
    // SOCK_CLOEXEC keeps this descriptor out of processes started later by the test.
    controlFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (controlFd_ < 0 || ::connect(controlFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        throw std::runtime_error(std::string("cannot connect to device-sim control: ") +
                                 std::strerror(errno));
}

// Returns the first complete line in pending_. Bytes after its newline stay there for the next
// call, so replies split across reads, or packed several per read, are not lost. Each call gets
// its own replyTimeout.
std::string DeviceSim::readLine() {
    auto deadline = std::chrono::steady_clock::now() + options_.replyTimeout;
    for (;;) {
        auto eol = pending_.find('\n');
        if (eol != std::string::npos) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("device-sim control: no reply");
        pollfd p{controlFd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll timeout or error loops back, where the deadline check throws once no time is
        // left.
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(controlFd_, buffer, sizeof buffer);
        // End of stream or a read error means the simulator is gone, so this throws at once rather
        // than waiting out the deadline.
        if (n <= 0) throw std::runtime_error("device-sim control connection closed");
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> DeviceSim::command(const std::string& line) {
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // The loop covers partial sends. MSG_NOSIGNAL turns a closed peer into an error return
        // instead of SIGPIPE.
        ssize_t n = ::send(controlFd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("device-sim control: write failed");
        done += static_cast<std::size_t>(n);
    }
    std::vector<std::string> lines;
    for (;;) {
        std::string reply = readLine();
        if (reply == "ok") return lines;
        // The six characters of "error " are stripped and the sent line is prepended, e.g. "set
        // mode x: mode must be plain, bll4 or sio".
        if (reply.rfind("error ", 0) == 0) throw ControlError(line + ": " + reply.substr(6));
        lines.push_back(reply);
    }
}

// Each line is split at its first blank, so "version 1.2 beta" maps version to "1.2 beta". A line
// without a blank maps to an empty value.
std::map<std::string, std::string> DeviceSim::show() {
    std::map<std::string, std::string> out;
    for (const std::string& line : command("show")) {
        auto blank = line.find(' ');
        if (blank == std::string::npos) {
            out[line] = "";
        } else {
            out[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    return out;
}

// Six blank-separated fields are expected, and fewer fail the stream and throw. The letter is hex,
// or "-" for none, which becomes -1.
WireFrame DeviceSim::parseWireLine(const std::string& line) {
    std::istringstream in(line);
    std::string dir, letter, data, raw;
    WireFrame f;
    in >> dir >> f.form >> f.status >> letter >> data >> raw;
    if (!in) throw std::runtime_error("unexpected wire log line: " + line);
    f.fromHost = dir == "rx";
    f.letter = letter == "-" ? -1 : std::stoi(letter, nullptr, 16);
    f.data = hexBytes(data);
    f.raw = hexBytes(raw);
    return f;
}

std::vector<WireFrame> DeviceSim::wire(const char* what, std::size_t count) {
    std::string line = what;
    // A count of 0 sends no count word, so the simulator lists the whole log.
    if (count > 0) line += " " + std::to_string(count);
    std::vector<WireFrame> frames;
    for (const std::string& l : command(line)) frames.push_back(parseWireLine(l));
    return frames;
}

std::vector<WireFrame> DeviceSim::received(std::size_t count) {
    return wire("received", count);
}
std::vector<WireFrame> DeviceSim::sent(std::size_t count) {
    return wire("sent", count);
}

std::vector<WireFrame> DeviceSim::waitForReceived(
    const std::function<bool(const std::vector<WireFrame>&)>& done,
    std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // The log is fetched afresh each round, and done is judged on the whole list, not just new
        // frames.
        std::vector<WireFrame> frames = received();
        if (done(frames)) return frames;
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("device-sim did not receive the expected frames");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DeviceSim::waitForShown(const std::string& key, const std::string& value,
                             std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    std::string last;
    for (;;) {
        // A missing key reads as an empty string, so waiting for "" returns as soon as the key is
        // absent.
        last = show()[key];
        if (last == value) return;
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("device-sim shows " + key + " " + last + ", not " + value);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<WireFrame> DeviceSim::receivedCommands() {
    std::vector<WireFrame> out;
    for (WireFrame& f : received()) {
        // Frames with a bad status, without a letter, the host's "Q" acknowledgements, and forms
        // such as echo, garbage, usb-open or sio-ack are dropped.
        bool command =
            f.status == "ok" && f.letter >= 0 && f.letter != 'Q' &&
            (f.form == "ascii" || f.form == "binary" || f.form == "sio" || f.form == "usb-link");
        if (command) out.push_back(std::move(f));
    }
    return out;
}

std::filesystem::path DeviceSim::writePortMap(int comNumber, int usbNumber) {
    std::filesystem::path path = temp_.path() / "ports.conf";
    // ports.conf is rewritten on each call. Only endpoints that were opened get a line.
    std::ofstream out(path, std::ios::trunc);
    if (!ptyPath_.empty()) out << "COM" << comNumber << " = " << ptyPath_ << "\n";
    if (!usbPath_.empty()) out << "USB" << usbNumber << " = " << usbPath_ << "\n";
    if (!lptPath_.empty()) out << "LPT1 = " << lptPath_ << "\n";
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

void DeviceSim::sendUnsolicited(char letter, const std::vector<std::uint8_t>& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = std::string("send ") + letter;
    // Data goes as upper-case hex without blanks. Empty data sends just "send L".
    if (!data.empty()) {
        line += ' ';
        for (std::uint8_t b : data) {
            line += kDigits[b >> 4];
            line += kDigits[b & 0x0F];
        }
    }
    // Reply lines are ignored; an "error" reply still throws ControlError.
    command(line);
}

}  // namespace devicesim
