// Records filled from the guest-card server's replies, and a table of
// fields for every record so that decoders and printers walk fields instead
// of naming each one.
//
// Texts are UTF-8 here; they are converted to and from windows-1252 only at
// the wire. Field names are the four-letter wire names.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "ticket_status/ticket_status.h"

namespace mirandol::server {

// The ticket status codes and their names, under the names the server
// link has always used.
using mirandol::TTicketStatus;
using enum mirandol::TTicketStatus;
using mirandol::ticketStatusName;
using mirandol::TicketStatusNames;

struct TPKT {
    int32_t part = 0;
    std::string name, ansp, anre, azus, stra, land, nati, polz, ortb, noti, teln, mobt, uidn, faxn,
        mail, link, plqu, lifn, iban, bicn, mdid;
    common::DateTime mdud;
    int32_t betr = 0, numr = 0, blzl = 0, knto = 0, catg = 0, fobe = 0, vtyp = 0;
    common::DateTime dat1, dat2;
    std::string usr1, usr2, txt1, txt2, txt3;
};

struct TPGS {
    int32_t part = 0;
    double cver = 0, fver = 0;
    int32_t gemd = 0, betr = 0, opos = 0, pint = 0, flag = 0, xpos = 0, ypos = 0, ccms = 0,
            hotp = 0;
    std::string kndn, usrm, pwdm;
    int32_t tedv = 0, bett = 0;
};

struct TTCZ {
    int32_t tznr = 0;
    std::string tzbz, tzkb;
    int32_t gulr = 0, gult = 0, guld = 0, bpnr = 0;
};

struct TTCP {
    int32_t tpnr = 0;
    std::string tpbz, tpkb;
    int32_t bpnr = 0;
};

struct TTCT {
    int32_t tznr = 0, tpnr = 0, lfdn = 0, flag = 0;
    common::DateTime fdat, tdat;
    int32_t bpnr = 0;
    double prei = 0;
};

struct TProfile {
    TPKT contact;
    TPGS settings;
    std::vector<TTCZ> cardTypes;
    std::vector<TTCP> personCategories;
    std::vector<TTCT> prices;
};

struct TTicketResponse {
    std::string hotl, lika, reka, akad, vorn, nacn, imaq, bpbz, mdid, imbc, imrf;
    common::DateTime fdat, tdat;
    double prei = 0;
    int32_t apid = 0, gsnr = 0, kanr = 0, srnr = 0;
};

struct TProduceResponse {
    int32_t rslt = 0;
    TTicketResponse ticket;
};

struct TWhitelistEntryResponse {
    int32_t rslt = 0;
    int32_t lfdn = 0;
    std::string info;
};

struct TTIC {
    int32_t srnr = 0, vmnr = 0, mdnr = 0, lfmd = 0, ersp = 0, locr = 0, stat = 0, ptyp = 0,
            flag = 0, grer = 0, bpnr = 0, ttyp = 0, ognr = 0, tznr = 0, tpnr = 0, vtyp = 0,
            frid = 0, gesc = 0;
    double prei = 0;
    common::DateTime fdat, tdat, dat1, dat2;
    std::string info, akad, vorn, nacn;
};

// One field of a record: its wire name and where it lives.
template <class R>
struct Field {
    std::string_view name;
    std::variant<int32_t R::*, double R::*, std::string R::*, common::DateTime R::*> member;
};

// Fields of each record in wire order. Specialised in records.cpp.
template <class R>
std::span<const Field<R>> fieldsOf();

template <>
std::span<const Field<TPKT>> fieldsOf<TPKT>();
template <>
std::span<const Field<TPGS>> fieldsOf<TPGS>();
template <>
std::span<const Field<TTCZ>> fieldsOf<TTCZ>();
template <>
std::span<const Field<TTCP>> fieldsOf<TTCP>();
template <>
std::span<const Field<TTCT>> fieldsOf<TTCT>();
template <>
std::span<const Field<TTicketResponse>> fieldsOf<TTicketResponse>();
template <>
std::span<const Field<TWhitelistEntryResponse>> fieldsOf<TWhitelistEntryResponse>();
template <>
std::span<const Field<TTIC>> fieldsOf<TTIC>();

}  // namespace mirandol::server
