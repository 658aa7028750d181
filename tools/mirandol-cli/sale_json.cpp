/*
 * Turns a store sale row and a whitelist row into ordered JSON objects keyed by the store's column
 * names in a fixed sequence, so every command that prints sales shows the same fields in the same
 * order. Dates are written as Iso() text, and optional columns become null when empty.
 */
#include "sale_json.h"

namespace mirandolcli {

nlohmann::ordered_json SaleJson(const store::SaleRecord& s) {
    nlohmann::ordered_json j;
    j["id"] = s.id;
    j["qlid"] = s.qlid;
    j["prod"] = s.prod.Iso();
    j["srnr"] = s.srnr;
    j["stat"] = s.stat;
    // A sale without cdat prints null rather than an empty or zero date.
    j["cdat"] = s.cdat ? nlohmann::ordered_json(s.cdat->Iso()) : nlohmann::ordered_json();
    j["hotl"] = s.hotl;
    j["tznr"] = s.tznr;
    j["tpnr"] = s.tpnr;
    j["lika"] = s.lika;
    j["reka"] = s.reka;
    j["akad"] = s.akad;
    j["vorn"] = s.vorn;
    j["nacn"] = s.nacn;
    j["gesc"] = s.gesc;
    j["chid"] = s.chid;
    j["kcnr"] = s.kcnr;
    j["imaq"] = s.imaq;
    j["imbc"] = s.imbc;
    j["imrf"] = s.imrf;
    j["apid"] = s.apid;
    j["gsnr"] = s.gsnr;
    j["kanr"] = s.kanr;
    j["lfnr"] = s.lfnr;
    // ptyp likewise prints null when absent, so readers must accept null there.
    j["ptyp"] = s.ptyp ? nlohmann::ordered_json(*s.ptyp) : nlohmann::ordered_json();
    j["bpbz"] = s.bpbz;
    j["mdid"] = s.mdid;
    j["fdat"] = s.fdat.Iso();
    j["tdat"] = s.tdat.Iso();
    j["prei"] = s.prei;
    j["depf"] = s.depf;
    return j;
}

nlohmann::ordered_json WhitelistJson(const store::WhitelistRecord& e) {
    nlohmann::ordered_json j;
    j["id"] = e.id;
    j["qlid"] = e.qlid;
    j["prod"] = e.prod.Iso();
    j["chid"] = e.chid;
    j["kcnr"] = e.kcnr;
    j["tznr"] = e.tznr;
    j["tpnr"] = e.tpnr;
    j["fdat"] = e.fdat.Iso();
    j["tdat"] = e.tdat.Iso();
    j["lfdn"] = e.lfdn;
    j["info"] = e.info;
    return j;
}

}  // namespace mirandolcli
