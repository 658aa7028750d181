// The HTTP side of the simulator: the guest-card endpoint ("qlcard" as
// the last path segment, POST), the control interface under /control/ and
// the update service, mounted on every listening server (HTTP and HTTPS).
#pragma once

#include <httplib.h>

#include <string>

#include "faults.h"
#include "guest_card_service.h"
#include "request_log.h"
#include "ticket_store.h"

namespace serversim {

class UpdateService;

class SimServer {
  public:
    SimServer(GuestCardService& service, TicketStore& store, FaultBook& faults, RequestLog& log,
              UpdateService* updates);

    // `scheme` ("http" or "https") is the one the server speaks, for the
    // download addresses of the update service.
    void mount(httplib::Server& server, const std::string& scheme);
    // Ends hanging requests so the servers can stop.
    void shutdown() { faults_.release(); }

  private:
    void guestCard(const httplib::Request& req, httplib::Response& res);
    void reset();

    GuestCardService& service_;
    TicketStore& store_;
    FaultBook& faults_;
    RequestLog& log_;
    UpdateService* updates_;
};

}  // namespace serversim
