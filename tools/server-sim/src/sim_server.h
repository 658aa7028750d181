// The HTTP side of the simulator: the guest-card endpoint ("qlcard" as
// the last path segment, POST), the control interface under /control/ and
// the update service, mounted on every listening server (HTTP and HTTPS).
#pragma once

#include <httplib.h>

#include <deque>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "faults.h"
#include "guest_card_service.h"
#include "ticket_store.h"

namespace serversim {

class UpdateService;  // mounted later

class SimServer {
  public:
    SimServer(GuestCardService& service, TicketStore& store, FaultBook& faults,
              UpdateService* updates);

    void mount(httplib::Server& server);
    // Ends hanging requests so the servers can stop.
    void shutdown() { faults_.release(); }

  private:
    void guestCard(const httplib::Request& req, httplib::Response& res);
    void logRequest(const httplib::Request& req, const std::string& op);
    void reset();

    GuestCardService& service_;
    TicketStore& store_;
    FaultBook& faults_;
    UpdateService* updates_;

    std::mutex logMutex_;
    std::deque<nlohmann::json> requests_;  // newest last, bounded
    std::string lastBody_;
    int requestCount_ = 0;
};

}  // namespace serversim
