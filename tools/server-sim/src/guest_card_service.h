// The guest-card server's rules: member check, login profile, production
// of tickets and new cards, pre-produced cards, status reports and ticket
// look-ups. One request in, one reply document out; all state changes go
// through the ticket store under one lock.
#pragma once

#include <mutex>
#include <string>

#include "profile.h"
#include "soap_message.h"
#include "ticket_store.h"

namespace serversim {

// Result codes of refusals (rslt) and their meaning; messages are German
// like the rest of the server's texts.
enum Refusal : int {
    kUnknownMember = -10,   // "Mitglied %d ist unbekannt"
    kWrongPin = -11,        // "PIN ist falsch"
    kBadCombination = -20,  // no price row for card type and category
    kNoSeason = -21,        // no price row valid on the first day
    kWrongPrice = -22,      // price differs from the tariff
    kNoDeposit = -23,       // deposit sale not allowed for this price row
    kBadPeriod = -24,       // whitelist period ends before it starts
    kUnknownTicket = -30,
    kBadStatus = -31,        // status change not allowed from the current status
    kForeignTicket = -32,    // ticket sold by another sales point
    kAlreadyListed = -40,    // card already pre-produced
    kNoCarrier = -41,        // pre-production needs a data carrier
    kNoPreProduction = -42,  // pre-production not enabled for the member (PGS opos)
    kBadRequest = -99,       // a field is missing or not a number
};

// Operation names used by faults and the request log.
std::string operationName(const SoapRequest& request);
// Reply element for a request element; empty for an unknown one.
std::string replyElementFor(const std::string& requestElement, bool newCard);

class GuestCardService {
  public:
    GuestCardService(Profile profile, TicketStore& store);

    // Answers one parsed request. `process` false means: check nothing,
    // change nothing (the request was refused by an injected fault).
    std::string handle(const SoapRequest& request);

    // Tickets of the profile's [TICKETS] table, added on start and reset.
    void loadPresets();

    // Changes a ticket's status as the server's own staff would (no
    // transition rules); false when the ticket is unknown.
    bool forceStatus(int srnr, int stat);

    const Profile& profile() const { return profile_; }
    std::mutex& mutex() { return mutex_; }

  private:
    std::string startup();
    std::string produce(const SoapRequest& r);
    std::string newCard(const SoapRequest& r);
    std::string whitelist(const SoapRequest& r);
    std::string setStatus(const SoapRequest& r);
    std::string ticketInfo(const SoapRequest& r);

    void claimWhitelistEntry(Ticket& t);
    void fillCarrierData(Ticket& t);
    std::string produceReply(const Ticket& t) const;

    Profile profile_;
    TicketStore& store_;
    std::mutex mutex_;
};

// The display names of the status codes 0..7.
const char* statusName(int stat);

}  // namespace serversim
