// A print server of its own for a test: `cupsd` started in the foreground
// with its configuration, spool and state in a temporary folder, listening
// on a free port of 127.0.0.1, without root where the test runs without it.
// Its queues hand every job to a small backend script that writes the job's
// document (the PDF the print system got) into the output folder, so a test
// sees exactly what a printer would have been sent.
//
// Queues: "Tickets" takes jobs; "Closed" rejects them (not accepting jobs).
//
// The client library finds the server through CUPS_SERVER, which the
// constructor sets for the whole process; the client caches the server's
// name, so a test program uses one server (Shared()) for all its tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/pdf_pages.h"
#include "testsupport/test_paths.h"

namespace testsupport {

class PrintServer {
  public:
    static constexpr const char* kQueue = "Tickets";
    static constexpr const char* kClosedQueue = "Closed";

    // Throws std::runtime_error when cupsd does not come up.
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // The server of this test program, started on first use.
    static PrintServer& Shared();

    int port() const { return port_; }
    const std::filesystem::path& outputFolder() const { return output_; }
    // The documents the queues have written so far, in the order of their jobs.
    std::vector<std::filesystem::path> jobs() const;
    // Waits until there are more than `count` documents; the newest one.
    std::optional<std::filesystem::path> waitForJob(std::size_t count,
                                                    std::chrono::milliseconds timeout);

  private:
    void writeConfiguration();
    bool waitUntilListening(std::chrono::milliseconds timeout);

    TempDir dir_;
    std::filesystem::path output_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> cupsd_;
};

}  // namespace testsupport
