// Status changes the server has been asked for whose outcome the store may
// not hold yet. Cancel, block and release ask the server first and change
// the sale row only once it has accepted; a cancellation then wipes the
// entitlement from the card. The station records each change in table
// `status_request` before it asks, and clears the record when the row (and
// the card) are done. A record left over means the station stopped in
// between (power cut, crash): the next start asks the server what became of
// the change, brings the row in line, and tells the operator what the card
// may still carry.
//
//   status_request ([id] INTEGER PRIMARY KEY, [qlid] INTEGER, [sent] DATETIME,
//                   [sale] INTEGER, [srnr] INTEGER, [stat] INTEGER,
//                   [chid] INTEGER, [kcnr] TEXT)
//
// `sale` is the row id in `verkauf`, `stat` the status asked for, `chid` and
// `kcnr` the carrier the change was made with (12 and "0": none). The table
// is the station's own; older stations ignore it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/sales_store.h"

namespace store {

struct StatusRequest {
    std::int64_t id = -1;
    std::int32_t qlid = 0;
    common::DateTime sent;  // local time the change was recorded
    std::int64_t sale = -1;
    std::int32_t srnr = 0;
    std::int32_t stat = 0;
    std::int32_t chid = 12;
    std::string kcnr = "0";
};

class StatusJournal {
  public:
    // REQUIRES: `store` outlives the journal. The times recorded come from
    // the store's clock.
    explicit StatusJournal(SalesStore& store);

    // Creates the table when it is missing; false on a store error.
    bool Open();
    // Records a change (with the time now); its id, or -1 on a store error.
    std::int64_t Record(const StatusRequest& request);
    bool Clear(std::int64_t id);
    // This member's records, oldest first; empty on a store error.
    std::vector<StatusRequest> Pending(std::int32_t qlid);

  private:
    SalesStore& store_;
};

}  // namespace store
