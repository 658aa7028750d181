// USB packets and the carriage of link commands in them, against a device
// played by the test on a packet socket (as the simulator offers one).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "testsupport/test_paths.h"
#include "zorlink32.h"

namespace {

using Packet = std::vector<uint8_t>;
using Script = std::function<std::vector<Packet>(const Packet& fromHost)>;

// Listens on a SOCK_SEQPACKET socket; every packet from the host is
// answered with the packets the script gives.
class PacketDevice {
  public:
    // Binds and listens at the path, then starts serving on its own thread before returning, so
    // the library can connect at once. Binding fails if a socket file is already at the path, so
    // the error test unlinks it before each new device.
    PacketDevice(const std::string& path, Script script) : script_(std::move(script)) {
        listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        thread_ = std::thread([this] { serve(); });
    }
    // Shutting down the listener wakes a serve() still blocked in accept, and shutting down the
    // connection wakes one blocked in recv, so join can return. The descriptors are closed only
    // after the thread has stopped.
    ~PacketDevice() {
        ::shutdown(listener_, SHUT_RDWR);
        if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        if (conn_ >= 0) ::close(conn_);
    }
    // Returns a copy taken under the lock, so the test can look at it while the serving thread may
    // still append.
    std::vector<Packet> received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    // Serves one connection only. A failed accept, or a recv of zero or less (peer closed, or the
    // destructor's shutdown), ends the thread. Each packet is recorded before the script runs, and
    // all replies to it are then sent back to back.
    void serve() {
        conn_ = ::accept(listener_, nullptr, nullptr);
        if (conn_ < 0) return;
        uint8_t buf[2048];
        for (;;) {
            ssize_t n = ::recv(conn_, buf, sizeof buf, 0);
            if (n <= 0) return;
            Packet p(buf, buf + n);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.push_back(p);
            }
            for (const Packet& reply : script_(p)) ::send(conn_, reply.data(), reply.size(), 0);
        }
    }

    Script script_;
    int listener_ = -1;
    int conn_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Packet> received_;
};

// The tests compare against these packets. device() echoes open and close, and mixes keep-alive,
// done and confirmation into the replies to commands.
const Packet kOpen{0x10, 0x78};
const Packet kClose{0x10, 0xF8};
const Packet kKeepAlive{0x10, 0x78, 0x00, 0x24};
const Packet kDone{0x10, 0x78, 0x00, 0x01};
const Packet kConfirm{0x10, 0x78, 0x00, 'H', 'Q'};

class UsbPackets : public ::testing::Test {
  protected:
    // Points the library's port map at the test socket through a USB1 line, which port 401
    // reaches. The handle is taken before any device listens.
    void SetUp() override {
        socketPath = (dir / "usb.sock").string();
        std::string map = (dir / "ports.conf").string();
        std::ofstream(map) << "USB1 = " << socketPath << "\n";
        setenv("ZORLINK32_PORTS", map.c_str(), 1);
        handle = GetCommHandle();
        ZR_SetTimeout(handle, 2, 2000);
    }
    void TearDown() override { ZR_CloseHandle(handle); }

    testsupport::TempDir dir;
    std::string socketPath;
    int32_t handle = -1;
};

// Answers the open packet, then every link command with the given packets.
Script device(std::vector<Packet> commandReplies) {
    // Open and close are answered with themselves. Any other packet, that is every link command,
    // gets the whole reply list at once and in order.
    return [commandReplies](const Packet& p) -> std::vector<Packet> {
        if (p == kOpen) return {kOpen};
        if (p == kClose) return {kClose};
        return commandReplies;
    };
}

// The replies start with a packet whose second byte differs from the link's and mix keep-alives,
// confirmation and done in before the answer. Only the bytes after the answer's four-byte prefix
// ('S', 'v', '1') reach the caller, so the count is 3.
TEST_F(UsbPackets, CarriageSkipsForeignPacketsAndKeepAlives) {
    PacketDevice dev(socketPath, device({{0x10, 0x77, 0x00, 0x01},
                                         kKeepAlive,
                                         kConfirm,
                                         kKeepAlive,
                                         kDone,
                                         {0x10, 0x78, 0x00, 0x00, 'S', 'v', '1'}}));
    ASSERT_EQ(ZR_OpenPort(handle, 401, 0), 0);
    uint8_t answer[64];
    const uint8_t data[] = {0x02};
    ASSERT_EQ(ZR_SendCommand(handle, 'S', data, answer, 1, sizeof answer), 3);
    EXPECT_EQ(answer[0], 'S');
    EXPECT_EQ(answer[1], 'v');
    EXPECT_EQ(answer[2], '1');
    ASSERT_EQ(ZR_CloseHandle(handle), 0);
    // Closing here puts the close packet into the record checked below. A new handle keeps
    // TearDown's close meaningful.
    handle = GetCommHandle();
    auto got = dev.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], kOpen);
    // The command travels as one packet: the link prefix, two bytes the library adds, the command
    // letter, then its single data byte.
    EXPECT_EQ(got[1], (Packet{0x10, 0x78, 0xA1, 0x47, 'S', 0x02}));
    EXPECT_EQ(got[2], kClose);
}

TEST_F(UsbPackets, ErrorsOfTheExchange) {
    // Each case gives what the device sends after a command and the code ZR_SendCommand must
    // return. The cases are an error packet whose last byte reappears as ZR_E_DEVICE(5), a
    // confirmation differing from kConfirm in its last letter, an answer with nothing after its
    // prefix, and no reply at all.
    struct Case {
        const char* name;
        std::vector<Packet> replies;
        int32_t result;
    } cases[] = {
        {"device error", {{0x10, 0x78, 0x00, 0x03, 0x00, 0x00, 0x05}}, ZR_E_DEVICE(5)},
        {"no confirmation", {{0x10, 0x78, 0x00, 'H', 'q'}, kDone}, ZR_E_UNEXPECTED},
        {"short answer", {kConfirm, kDone, {0x10, 0x78, 0x00, 0x00}}, ZR_E_SHORT},
        {"silence", {}, ZR_E_NO_ANSWER},
    };
    // Each round builds a new device on the same path, so the previous round's socket file is
    // removed first. That device was already destroyed at the end of its loop body.
    for (const Case& c : cases) {
        ::unlink(socketPath.c_str());
        PacketDevice dev(socketPath, device(c.replies));
        ASSERT_EQ(ZR_OpenPort(handle, 401, 0), 0) << c.name;
        uint8_t answer[64];
        EXPECT_EQ(ZR_SendCommand(handle, 'S', nullptr, answer, 0, sizeof answer), c.result)
            << c.name;
        ZR_ClosePort(handle);
    }
    ::unlink(socketPath.c_str());
    PacketDevice dev(socketPath, device({}));
    ASSERT_EQ(ZR_OpenPort(handle, 401, 0), 0);
    // A 201-byte payload is refused with ZR_E_VALUE, here with no answer buffer at all.
    uint8_t big[201] = {};
    EXPECT_EQ(ZR_SendCommand(handle, 'W', big, nullptr, 201, 0), ZR_E_VALUE);
}

// The device answers the open with a packet other than kOpen. So the open fails and no USB read
// handle is set.
TEST_F(UsbPackets, OpenNeedsTheDevicesAnswer) {
    PacketDevice dev(socketPath, [](const Packet&) -> std::vector<Packet> {
        return {{0x10, 0x79}};
    });
    EXPECT_EQ(ZR_OpenPort(handle, 401, 0), ZR_E_OPEN);
    EXPECT_EQ(ZR_GetUsbReadHandle(handle), 0);
    EXPECT_EQ(ZR_OpenPort(handle, 403, 0), ZR_E_OPEN);  // no USB3 anywhere
}

TEST_F(UsbPackets, RawPacketsThroughTheAccessHandle) {
    PacketDevice dev(socketPath, [](const Packet& p) -> std::vector<Packet> {
        if (p == kOpen) return {kOpen};
        return {p};  // a loop-back device
    });
    // Raw writes need an opened port; before the open ZR_WriteFile gives ZR_E_SETUP.
    EXPECT_EQ(ZR_WriteFile(handle, "x", 1), ZR_E_SETUP);
    ASSERT_EQ(ZR_OpenPort(handle, 401, 0), 0);
    EXPECT_NE(ZR_GetUsbWriteHandle(handle), 0);
    const uint8_t packet[] = {0x10, 0x78, 0xA1, 0x2C};
    // The loop-back device echoes the 4-byte packet, so the read returns those same 4 bytes. A
    // read of 0 bytes returns 0.
    EXPECT_EQ(ZR_WriteFile(handle, packet, 4), 4);
    uint8_t in[16] = {};
    EXPECT_EQ(ZR_ReadFile(handle, in, sizeof in), 4);
    EXPECT_EQ(in[3], 0x2C);
    EXPECT_EQ(ZR_ReadFile(handle, in, 0), 0);
}

}  // namespace
