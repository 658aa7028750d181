// What a pre-production run leaves behind when it is interrupted (a jammed
// card, a crash, a power cut), so the next run neither registers a card
// twice nor leaves the operator guessing.
//
//   whitelist_run     ([id] INTEGER PRIMARY KEY, [qlid] INTEGER, [started] DATETIME,
//                      [total] INTEGER, [produced] INTEGER, [tznr] INTEGER,
//                      [tpnr] INTEGER, [fdat] DATETIME, [tdat] DATETIME, [ended] INTEGER)
//   whitelist_request ([id] INTEGER PRIMARY KEY, [qlid] INTEGER, [sent] DATETIME,
//                      [chid] INTEGER, [kcnr] TEXT, [tznr] INTEGER, [tpnr] INTEGER,
//                      [fdat] DATETIME, [tdat] DATETIME)
//
// A run is recorded when it starts, counts each card it finished and is
// marked as ended when it stops by itself; a run left unmarked was cut off.
// A registration is recorded before it is sent to the server and cleared
// once its card is in `whitelist` (or the server refused it); one left over
// means the server may know a card the store does not. Both tables are the
// station's own; older stations ignore them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/sales_store.h"

namespace store {

struct PreProductionRun {
    std::int64_t id = -1;
    std::int32_t qlid = 0;
    common::DateTime started;
    std::int32_t total = 0, produced = 0;
    std::int32_t tznr = 0, tpnr = 0;
    common::DateTime fdat, tdat;  // the season
};

struct WhitelistRegistration {
    std::int64_t id = -1;
    std::int32_t qlid = 0;
    common::DateTime sent;
    std::int32_t chid = 0;
    std::string kcnr;
    std::int32_t tznr = 0, tpnr = 0;
    common::DateTime fdat, tdat;  // as sent to the server
};

class PreProductionJournal {
  public:
    // REQUIRES: `store` outlives the journal. Times come from the store's clock.
    explicit PreProductionJournal(SalesStore& store);

    // Creates the tables when they are missing; false on a store error.
    bool Open();

    // A run: recorded at its start (its id, -1 on a store error), its count
    // of finished cards, its end.
    std::int64_t StartRun(const PreProductionRun& run);
    bool CountCard(std::int64_t run, std::int32_t produced);
    bool EndRun(std::int64_t run);
    // This member's runs that never ended, oldest first.
    std::vector<PreProductionRun> InterruptedRuns(std::int32_t qlid);

    // A registration: recorded before it is sent, cleared when settled.
    std::int64_t RecordRegistration(const WhitelistRegistration& registration);
    bool ClearRegistration(std::int64_t id);
    // This member's registrations left over, oldest first.
    std::vector<WhitelistRegistration> PendingRegistrations(std::int32_t qlid);
    std::optional<WhitelistRegistration> PendingRegistration(std::int32_t qlid, std::int32_t chid,
                                                             const std::string& kcnr);

  private:
    std::int64_t insert(const std::string& statement, std::vector<SqlValue> params);
    bool execute(const std::string& statement, std::vector<SqlValue> params);
    std::vector<WhitelistRegistration> registrations(const std::string& condition,
                                                     std::vector<SqlValue> params);

    SalesStore& store_;
};

}  // namespace store
