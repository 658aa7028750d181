#include "sale_json.h"

#include <cstdio>

namespace mirandolcli {

std::string SaleDate(const store::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

nlohmann::ordered_json SaleJson(const store::SaleRecord& s) {
    nlohmann::ordered_json j;
    j["id"] = s.id;
    j["qlid"] = s.qlid;
    j["prod"] = SaleDate(s.prod);
    j["srnr"] = s.srnr;
    j["stat"] = s.stat;
    j["cdat"] = s.cdat ? nlohmann::ordered_json(SaleDate(*s.cdat)) : nlohmann::ordered_json();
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
    j["ptyp"] = s.ptyp ? nlohmann::ordered_json(*s.ptyp) : nlohmann::ordered_json();
    j["bpbz"] = s.bpbz;
    j["mdid"] = s.mdid;
    j["fdat"] = SaleDate(s.fdat);
    j["tdat"] = SaleDate(s.tdat);
    j["prei"] = s.prei;
    j["depf"] = s.depf;
    return j;
}

}  // namespace mirandolcli
