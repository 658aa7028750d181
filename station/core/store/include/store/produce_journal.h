// Produce requests whose outcome the store may not hold yet. The station
// records a request in table `produce_request` before it sends it and
// clears the record once the sale row is stored (or the server refused the
// request). A record left over means the station stopped (power cut, crash)
// somewhere between the request and the sale's row: the server may have
// produced a ticket the store knows nothing about, so the next start shows
// the record with the holder's data until the operator has settled it.
//
//   produce_request ([id] INTEGER PRIMARY KEY, [qlid] INTEGER, [sent] DATETIME,
//                    [tznr] INTEGER, [tpnr] INTEGER, [lika] TEXT, [reka] TEXT,
//                    [prei] FLOAT, [gesc] INTEGER, [akad] TEXT, [vorn] TEXT,
//                    [nacn] TEXT, [fdat] DATETIME, [depf] INTEGER,
//                    [chid] INTEGER, [kcnr] TEXT, [renews] INTEGER, [srnr] INTEGER)
//
// A new card for a sold ticket is recorded the same way, with the sale it
// replaces (`renews`, its row id; -1 for a plain sale) and that sale's
// serial number (`srnr`): its outcome can be asked of the server by that
// number.
//
// The table is the station's own; `verkauf` and its statuses are untouched,
// and older stations ignore it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/sales_store.h"

namespace store {

struct ProduceRequest {
    std::int64_t id = -1;
    std::int32_t qlid = 0;
    common::DateTime sent;  // local time the request was recorded
    std::int32_t tznr = 0, tpnr = 0;
    std::string lika, reka;  // card type and person type as the pickers showed them
    double prei = 0.0;
    std::int32_t gesc = 0;
    std::string akad, vorn, nacn;
    common::DateTime fdat;
    std::int32_t depf = -1;
    std::int32_t chid = 12;
    std::string kcnr = "0";
    std::int64_t renews = -1;  // the sale a new card replaces; -1: a sale of its own
    std::int32_t srnr = 0;     // that sale's serial number
};

class ProduceJournal {
  public:
    // REQUIRES: `store` is open and outlives the journal. The times recorded
    // come from the store's clock.
    explicit ProduceJournal(SalesStore& store);

    // Creates the table when it is missing (or adds the columns a table of
    // an older station lacks); false on a store error.
    bool Open();
    // Records a request (with the time now); its id, or -1 on a store error.
    std::int64_t Record(const ProduceRequest& request);
    bool Clear(std::int64_t id);
    // This member's records, oldest first; empty on a store error.
    std::vector<ProduceRequest> Pending(std::int32_t qlid);

  private:
    SalesStore& store_;
};

}  // namespace store
