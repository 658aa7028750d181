// A selling station (IssueFixture) with what the card maintenance tests
// look at: sales made through the issue workflow, the sale of a row id as
// the sales list would select it, and the reader's LED signals and tones.
#pragma once

#include <string>
#include <vector>

#include "issue_fixture.h"

namespace mirandol {

class MaintenanceFixture : public IssueFixture {
  protected:
    CardMaintenance& maintenance() { return station->maintenance(); }

    // A day card for Eva Berg sold on card 6-`serial` (confirmed, status 2).
    store::SaleRecord sell(const std::string& serial) {
        presentCard(serial);
        page().bFreigabeClick();
        auto sale = lastSale();
        EXPECT_TRUE(sale && sale->stat == store::tsProduced) << view.panelText;
        return sale.value_or(store::SaleRecord{});
    }
    store::SaleRecord row(int64_t id) { return station->store().FindSaleById(id).value(); }
    // The row as the sales list selects it.
    lists::SaleKeys selected(int64_t id) {
        const store::SaleRecord r = row(id);
        return {r.id, r.srnr, r.stat};
    }
    int serverStatus(int32_t srnr) { return server->ticket(srnr)["stat"]; }

    // The reader's LED signals since the log was cleared, as "code,a,b,c".
    std::vector<std::string> leds() {
        std::vector<std::string> out;
        for (const auto& f : sim->receivedCommands())
            if (f.letter == 'u' && f.data.size() == 5)
                out.push_back(std::to_string(f.data[0] * 100 + f.data[1]) + "," +
                              std::to_string(f.data[2]) + "," + std::to_string(f.data[3]) + "," +
                              std::to_string(f.data[4]));
        return out;
    }
    bool sawLed(const std::string& signal) {
        const auto all = leds();
        return std::find(all.begin(), all.end(), signal) != all.end();
    }
    int commands(char letter) {
        int n = 0;
        for (const auto& f : sim->receivedCommands()) n += f.letter == letter;
        return n;
    }
};

}  // namespace mirandol
