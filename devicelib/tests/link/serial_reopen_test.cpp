// A serial port is taken for exclusive use while it is open; a station that
// runs as an ordinary user must still be able to open it again after
// closing it (every card operation does). Played on a pseudo-terminal by a
// child process that is not root (root is never refused exclusive ports).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "testsupport/test_paths.h"
#include "zorlink32.h"

namespace {

constexpr uid_t kNobody = 65534;

TEST(SerialPort, AnOrdinaryUserOpensItAgainAfterClosingIt) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    ASSERT_EQ(::chmod(slave.c_str(), 0666), 0);

    testsupport::TempDir dir;
    const std::string map = (dir / "ports.conf").string();
    std::ofstream(map) << "COM1 = " << slave << "\n";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the child reads the map too
    ASSERT_EQ(::chmod(map.c_str(), 0644), 0);
    ::setenv("ZORLINK32_PORTS", map.c_str(), 1);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const int32_t handle = GetCommHandle();
        const bool first = ZR_OpenPort(handle, 0, 9600) == 0;
        ZR_ClosePort(handle);
        const bool again = ZR_OpenPort(handle, 0, 9600) == 0;
        ::_exit(!first ? 1 : !again ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: first open failed, 2: the second, 3: no user change";
    ::close(master);
}

}  // namespace
