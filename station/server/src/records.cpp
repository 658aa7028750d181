/*
 * Defines, for each record type, a table that pairs each listed member's name as text with a
 * pointer to that member, returned by the fieldsOf specialisations. Code holding a table can thus
 * reach a record's members by name, in the table's order. Each table is a function-local static
 * array, built once on first use and kept for the program's lifetime, so the returned span never
 * dangles.
 */
#include "mirandol/server/records.h"

namespace mirandol::server {

// Stringizes the member name, so the text always matches the identifier: F(TTCZ, tznr) gives
// {"tznr", &TTCZ::tznr}. A misspelt member fails to compile.
#define F(R, n)   \
    Field<R> {    \
#n, &R::n \
    }

template <>
std::span<const Field<TPKT>> fieldsOf<TPKT>() {
    // Only the members listed here appear in the table, in this order; a member added to the
    // record is absent until it gets an entry here.
    static const Field<TPKT> fields[] = {
        F(TPKT, part), F(TPKT, name), F(TPKT, ansp), F(TPKT, anre), F(TPKT, azus), F(TPKT, stra),
        F(TPKT, land), F(TPKT, nati), F(TPKT, polz), F(TPKT, ortb), F(TPKT, noti), F(TPKT, teln),
        F(TPKT, mobt), F(TPKT, uidn), F(TPKT, faxn), F(TPKT, mail), F(TPKT, link), F(TPKT, plqu),
        F(TPKT, lifn), F(TPKT, iban), F(TPKT, bicn), F(TPKT, mdid), F(TPKT, mdud), F(TPKT, betr),
        F(TPKT, numr), F(TPKT, blzl), F(TPKT, knto), F(TPKT, catg), F(TPKT, fobe), F(TPKT, vtyp),
        F(TPKT, dat1), F(TPKT, dat2), F(TPKT, usr1), F(TPKT, usr2), F(TPKT, txt1), F(TPKT, txt2),
        F(TPKT, txt3)};
    return fields;
}

template <>
std::span<const Field<TPGS>> fieldsOf<TPGS>() {
    static const Field<TPGS> fields[] = {
        F(TPGS, part), F(TPGS, cver), F(TPGS, fver), F(TPGS, gemd), F(TPGS, betr), F(TPGS, opos),
        F(TPGS, pint), F(TPGS, flag), F(TPGS, xpos), F(TPGS, ypos), F(TPGS, ccms), F(TPGS, hotp),
        F(TPGS, kndn), F(TPGS, usrm), F(TPGS, pwdm), F(TPGS, tedv), F(TPGS, bett)};
    return fields;
}

template <>
std::span<const Field<TTCZ>> fieldsOf<TTCZ>() {
    static const Field<TTCZ> fields[] = {F(TTCZ, tznr), F(TTCZ, tzbz), F(TTCZ, tzkb), F(TTCZ, gulr),
                                         F(TTCZ, gult), F(TTCZ, guld), F(TTCZ, bpnr)};
    // The span covers the whole array, so its size is the number of entries, fixed at compile
    // time.
    return fields;
}

template <>
std::span<const Field<TTCP>> fieldsOf<TTCP>() {
    static const Field<TTCP> fields[] = {F(TTCP, tpnr), F(TTCP, tpbz), F(TTCP, tpkb),
                                         F(TTCP, bpnr)};
    return fields;
}

template <>
std::span<const Field<TTCT>> fieldsOf<TTCT>() {
    static const Field<TTCT> fields[] = {F(TTCT, tznr), F(TTCT, tpnr), F(TTCT, lfdn),
                                         F(TTCT, flag), F(TTCT, fdat), F(TTCT, tdat),
                                         F(TTCT, bpnr), F(TTCT, prei)};
    return fields;
}

template <>
std::span<const Field<TTicketResponse>> fieldsOf<TTicketResponse>() {
    using R = TTicketResponse;
    static const Field<R> fields[] = {F(R, hotl), F(R, lika), F(R, reka), F(R, akad), F(R, vorn),
                                      F(R, nacn), F(R, imaq), F(R, bpbz), F(R, mdid), F(R, imbc),
                                      F(R, imrf), F(R, fdat), F(R, tdat), F(R, prei), F(R, apid),
                                      F(R, gsnr), F(R, kanr), F(R, srnr)};
    return fields;
}

template <>
std::span<const Field<TWhitelistEntryResponse>> fieldsOf<TWhitelistEntryResponse>() {
    using R = TWhitelistEntryResponse;
    static const Field<R> fields[] = {F(R, rslt), F(R, lfdn), F(R, info)};
    return fields;
}

template <>
std::span<const Field<TTIC>> fieldsOf<TTIC>() {
    static const Field<TTIC> fields[] = {
        F(TTIC, srnr), F(TTIC, vmnr), F(TTIC, mdnr), F(TTIC, lfmd), F(TTIC, ersp), F(TTIC, locr),
        F(TTIC, stat), F(TTIC, ptyp), F(TTIC, flag), F(TTIC, grer), F(TTIC, bpnr), F(TTIC, ttyp),
        F(TTIC, ognr), F(TTIC, tznr), F(TTIC, tpnr), F(TTIC, vtyp), F(TTIC, frid), F(TTIC, gesc),
        F(TTIC, prei), F(TTIC, fdat), F(TTIC, tdat), F(TTIC, dat1), F(TTIC, dat2), F(TTIC, info),
        F(TTIC, akad), F(TTIC, vorn), F(TTIC, nacn)};
    return fields;
}

#undef F

}  // namespace mirandol::server
