// One operation, the same for all six:
//   1. a new worker with a copy of the settings and the operation's values;
//   2. start it and wait: call the pump, stop waiting after the wait limit,
//      pause about a millisecond;
//   3. hand the worker's record of this kind over (also after a failure,
//      so a failed Startup leaves an empty profile); after a time-out the
//      record of this kind is emptied and the result is -1 with no text.
#include "mirandol/server/quillet_soap.h"

#include <algorithm>

#include "http_transport.h"
#include "send_thread.h"

namespace mirandol::server {

TQuilletSOAP::TQuilletSOAP(Pump pump, common::Clock& clock)
    : pump_(std::move(pump)), clock_(clock) {
    initServerLink();
}

TQuilletSOAP::~TQuilletSOAP() {
    reapAbandoned(true);
}

void TQuilletSOAP::Configure(const std::string& address, uint16_t port, const std::string& pin,
                             int32_t qlid, bool tls) {
    address_ = address;
    port_ = port;
    pin_ = pin;
    qlid_ = qlid;
    tls_ = tls;
}

void TQuilletSOAP::SetLogFolder(const std::string& folder) {
    logFolder_ = folder;
}

void TQuilletSOAP::SetDebug(bool debug) {
    debug_ = debug;
}

bool TQuilletSOAP::Startup() {
    return run(RequestKind::Startup, {});
}

bool TQuilletSOAP::Produce(int32_t tznr, int32_t tpnr, double prei, int32_t pmod, int32_t gesc,
                           const std::string& akad, const std::string& vorn,
                           const std::string& nacn, const common::DateTime& fdat, int32_t depf,
                           int32_t chid, const std::string& dtsn, bool ckwl) {
    RequestParams p;
    p.tznr = tznr;
    p.tpnr = tpnr;
    p.prei = prei;
    p.pmod = pmod;
    p.gesc = gesc;
    p.akad = akad;
    p.vorn = vorn;
    p.nacn = nacn;
    p.fdat = fdat;
    p.depf = depf;
    p.chid = chid;
    p.dtsn = dtsn;
    p.ckwl = ckwl;
    return run(RequestKind::Produce, p);
}

bool TQuilletSOAP::ProduceNewCard(int32_t srnr, int32_t chid, bool ckwl, const std::string& dtsn) {
    RequestParams p;
    p.srnr = srnr;
    p.chid = chid;
    p.ckwl = ckwl;
    p.dtsn = dtsn;
    return run(RequestKind::ProduceNewCard, p);
}

bool TQuilletSOAP::WhitelistEntry(int32_t chid, const std::string& dtsn, int32_t tznr, int32_t tpnr,
                                  const common::DateTime& fdat, const common::DateTime& tdat) {
    RequestParams p;
    p.chid = chid;
    p.dtsn = dtsn;
    p.tznr = tznr;
    p.tpnr = tpnr;
    p.fdat = fdat;
    p.tdat = tdat;
    return run(RequestKind::WhitelistEntry, p);
}

bool TQuilletSOAP::SetStatus(const std::string& srnr, int32_t stat, int32_t chid,
                             const std::string& dtsn) {
    RequestParams p;
    p.srnrText = srnr;
    p.stat = stat;
    p.chid = chid;
    p.dtsn = dtsn;
    return run(RequestKind::SetStatus, p);
}

bool TQuilletSOAP::TicketInfo(const std::string& code) {
    RequestParams p;
    p.imaq = code;
    p.ticketInfoByCode = true;
    return run(RequestKind::TicketInfo, p);
}

bool TQuilletSOAP::TicketInfo(int32_t srnr) {
    RequestParams p;
    p.srnr = srnr;
    return run(RequestKind::TicketInfo, p);
}

void TQuilletSOAP::takeRecords(RequestKind kind, ReplyRecords&& records) {
    switch (kind) {
        case RequestKind::Startup:
            profile_ = std::move(records.profile);
            break;
        case RequestKind::Produce:
        case RequestKind::ProduceNewCard:
            produce_ = std::move(records.produce);
            break;
        case RequestKind::WhitelistEntry:
            whitelist_ = std::move(records.whitelist);
            break;
        case RequestKind::TicketInfo:
            ticketInfo_ = std::move(records.ticketInfo);
            break;
        case RequestKind::SetStatus:
            break;
    }
}

void TQuilletSOAP::reapAbandoned(bool all) {
    std::erase_if(abandoned_, [all](const std::unique_ptr<TProduceThread>& t) {
        return all || t->Finished();  // the destructor joins
    });
}

bool TQuilletSOAP::run(RequestKind kind, const RequestParams& params) {
    // The pump may run timers or buttons that start another operation;
    // only one may wait at a time.
    if (busy_) {
        resultCode_ = kResultFailed;
        errorText_ = BusyText;
        return false;
    }
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    reapAbandoned(false);

    ThreadSettings settings{logFolder_,  debug_,     address_,       port_,  tls_, qlid_, pin_,
                            tlsOptions_, waitLimit_, clock_.Today(), &clock_};
    auto worker = std::make_unique<TProduceThread>(std::move(settings), kind, params);

    const int64_t start = clock_.SteadyMs();
    try {
        worker->Start();
    } catch (const std::exception& e) {  // no thread could be made
        takeRecords(kind, ReplyRecords{});
        resultCode_ = kResultFailed;
        errorText_ = e.what();
        return false;
    }
    bool timedOut = false;
    while (!worker->Finished()) {
        if (pump_) pump_();
        if (clock_.SteadyMs() - start > waitLimit_.count()) {
            timedOut = true;
            break;
        }
        worker->WaitFinished(std::chrono::milliseconds(1));
    }
    // The transport gives up after the same limit, counted from a little
    // later; if it ends first, the server has not answered in time either.
    if (worker->TimedOut) timedOut = true;

    if (timedOut) {
        worker->Abandon();
        abandoned_.push_back(std::move(worker));
        takeRecords(kind, ReplyRecords{});
        resultCode_ = kResultFailed;
        errorText_.clear();
        return false;
    }
    takeRecords(kind, std::move(worker->Records));
    resultCode_ = toInt(worker->ResultText, 0);
    errorText_ = worker->ErrorText;
    return worker->ReturnValue == 0;
}

}  // namespace mirandol::server
