// The requests the simulator received, newest last and bounded, so tests
// can check what a client really sent (headers and exact bytes).
#pragma once

#include <httplib.h>

#include <deque>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace serversim {

class RequestLog {
  public:
    // `op` names the operation (startup, produce, ..., getversions,
    // download, unknown).
    void add(const httplib::Request& req, const std::string& op);
    nlohmann::json list() const;
    std::string lastBody() const;
    void clear();

  private:
    static constexpr size_t kLimit = 500;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> entries_;
    std::string lastBody_;
    int count_ = 0;
};

}  // namespace serversim
