// TQuilletSOAP: the station's client for the guest-card server.
//
// Each operation runs one request/reply exchange on a fresh worker thread
// (TProduceThread) while the calling thread waits at most 30 seconds. While
// it waits it calls the pump callback every millisecond or so, so that the
// caller's event loop keeps running (the station passes one that processes
// its pending window events). The library itself knows nothing of any
// window toolkit.
//
// Time comes from the clock given at construction: today's date (read once
// per operation) for pruning expired prices, the wait limit, and the names
// of the exchange log. Tests pass a common::ManualClock and move it on from
// the pump instead of waiting.
//
// REQUIRES: every member function is called on one thread (the caller's
// user-interface thread). An operation started from inside the pump while
// another is waiting is refused (returns false, ResultCode -1).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "mirandol/server/records.h"
#include "mirandol/server/reply.h"
#include "mirandol/server/wire.h"

namespace mirandol::server {

// Certificate checking for TLS connections. By default the server's
// certificate is verified against the system's trusted authorities, plus
// the authorities in `caFile` when one is named. `verifyPeer` false turns
// verification off (only for a test server).
struct TlsOptions {
    bool verifyPeer = true;
    std::string caFile;
};

class TProduceThread;

class TQuilletSOAP {
  public:
    using Pump = std::function<void()>;
    static constexpr std::chrono::milliseconds DefaultWaitLimit{30000};
    // Text of ErrorText when an operation is started while another waits.
    static constexpr const char* BusyText = "Es läuft bereits eine Anfrage an den Server";

    // REQUIRES: `clock` outlives the client and its abandoned workers.
    explicit TQuilletSOAP(Pump pump = {}, common::Clock& clock = common::SystemClock());
    ~TQuilletSOAP();
    TQuilletSOAP(const TQuilletSOAP&) = delete;
    TQuilletSOAP& operator=(const TQuilletSOAP&) = delete;

    void Configure(const std::string& address, uint16_t port, const std::string& pin, int32_t qlid,
                   bool tls);
    // Folder of the exchange log (a path separator is added when missing).
    void SetLogFolder(const std::string& folder);
    void SetDebug(bool debug);

    void SetPump(Pump pump) { pump_ = std::move(pump); }
    void SetTlsOptions(TlsOptions options) { tlsOptions_ = std::move(options); }
    // The longest wait for one exchange; the transport gives up no later.
    // 30 seconds unless changed (tests use shorter waits).
    void SetWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }

    bool Startup();
    bool Produce(int32_t tznr, int32_t tpnr, double prei, int32_t pmod, int32_t gesc,
                 const std::string& akad, const std::string& vorn, const std::string& nacn,
                 const common::DateTime& fdat, int32_t depf, int32_t chid, const std::string& dtsn,
                 bool ckwl);
    bool ProduceNewCard(int32_t srnr, int32_t chid, bool ckwl, const std::string& dtsn);
    bool WhitelistEntry(int32_t chid, const std::string& dtsn, int32_t tznr, int32_t tpnr,
                        const common::DateTime& fdat, const common::DateTime& tdat);
    bool SetStatus(const std::string& srnr, int32_t stat, int32_t chid, const std::string& dtsn);
    // Look-up by code text (attribute imaq) or by serial number (attribute srnr).
    bool TicketInfo(const std::string& code);
    bool TicketInfo(int32_t srnr);

    int32_t ResultCode() const { return resultCode_; }
    const std::string& ErrorText() const { return errorText_; }
    const TProfile& Profile() const { return profile_; }
    const TProduceResponse& ProduceResponse() const { return produce_; }
    const TWhitelistEntryResponse& WhitelistResponse() const { return whitelist_; }
    const TTIC& TicketInfoRecord() const { return ticketInfo_; }
    // True while an operation waits for its worker.
    bool Busy() const { return busy_; }

  private:
    bool run(RequestKind kind, const RequestParams& params);
    void takeRecords(RequestKind kind, ReplyRecords&& records);
    void reapAbandoned(bool all);

    Pump pump_;
    common::Clock& clock_;
    int32_t qlid_ = 0;
    std::string pin_;
    std::string address_;
    uint16_t port_ = 443;
    bool tls_ = true;
    std::string logFolder_;
    bool debug_ = false;
    TlsOptions tlsOptions_;
    std::chrono::milliseconds waitLimit_ = DefaultWaitLimit;

    bool busy_ = false;
    int32_t resultCode_ = 0;
    std::string errorText_;
    TProfile profile_;
    TProduceResponse produce_;
    TWhitelistEntryResponse whitelist_;
    TTIC ticketInfo_;
    // Workers given up after the wait; they stop within about a second and
    // are joined at the next operation or when the client goes away.
    std::vector<std::unique_ptr<TProduceThread>> abandoned_;
};

}  // namespace mirandol::server
