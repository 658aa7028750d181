// quillet-cli: runs one guest-card server operation with the station's own
// client and prints the outcome as one JSON object:
//
//   {"ok": true|false, "result": ResultCode, "error": "ErrorText", "record": {...}}
//
// Exit status 0 when ok is true (the server answered and accepted), else 1.
// Bad arguments also give ok false (result -1, the problem as error) and a
// usage text on standard error; they end with 1 as well, as scripts expect
// nothing but 0 or 1 from this tool.
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/command_line.h"
#include "mirandol/server/quillet_soap.h"
#include "record_json.h"

using namespace mirandol::server;

namespace {

// The operations and keys listed here match the sets accepted in runOperation, and bracketed keys
// may be left out.
const char* const Usage =
    "usage: quillet-cli --url HOST [--port 443] [--ssl 1|0] [--cafile PEM] [--insecure]\n"
    "                   --qlid N --pin PIN [--log-dir DIR] OP [key=value ...]\n"
    "  startup\n"
    "  produce tznr= tpnr= prei= pmod= gesc= akad= vorn= nacn= fdat= [depf=] [chid=] [dtsn=] "
    "[ckwl=]\n"
    "  newcard srnr= chid= dtsn= ckwl=\n"
    "  whitelist chid= dtsn= tznr= tpnr= fdat= tdat=\n"
    "  status srnr= stat= chid= dtsn=\n"
    "  ticketinfo srnr= | ticketinfo imaq=\n"
    "  dates: YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS\n"
    "       quillet-cli --help | --version\n";

using common::UsageError;

// parseArguments fills this; qlid and pin are optional only so their absence can be detected,
// since parseArguments refuses to return without them, as it does without url or op.
struct Options {
    std::string url;
    // Port 443 with SSL on unless changed; --port accepts only 1 to 65535.
    uint16_t port = 443;
    bool ssl = true;
    TlsOptions tls;
    std::optional<int32_t> qlid;
    std::optional<std::string> pin;
    std::string logDir;
    // op is the first argument not starting with --, and keys holds every later key=value pair,
    // each name at most once.
    std::string op;
    std::map<std::string, std::string> keys;
};

int32_t intValue(const std::string& name, const std::string& text) {
    return common::RequireNumber<int32_t>(name, text);
}

double decimalValue(const std::string& name, const std::string& text) {
    return common::RequireDecimal(name, text);
}

// Only the exact texts 1, true, 0 and false are accepted; anything else, such as TRUE or yes, is a
// usage error naming the option or key.
bool boolValue(const std::string& name, const std::string& text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    throw UsageError(name + ": expected 1 or 0: " + text);
}

// The length test comes first, so the index checks only run on 10- or 19-character text: dashes at
// 4 and 7 in both forms, and for the long form T at 10 and colons at 13 and 16.
common::DateTime dateValue(const std::string& name, const std::string& text) {
    const bool dateOnly = text.size() == 10;
    const bool full = text.size() == 19 && text[10] == 'T' && text[13] == ':' && text[16] == ':';
    if ((!dateOnly && !full) || text[4] != '-' || text[7] != '-')
        throw UsageError(name + ": expected YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS: " + text);
    try {
        // A date alone is read as midnight, and well-shaped text that toDateTimeStrict rejects
        // becomes a usage error naming the key.
        return toDateTimeStrict(dateOnly ? text + "T00:00:00" : text);
    } catch (const ConversionError&) {
        throw UsageError(name + ": not a valid date: " + text);
    }
}

// Options come before the operation and key=value pairs after it: once op is set, every argument
// must contain =, so a bare --pin after OP is refused with "expected key=value".
Options parseArguments(common::Arguments& args) {
    Options o;
    while (!args.done()) {
        std::string a = args.next();
        if (!o.op.empty()) {
            const auto eq = a.find('=');
            // An argument with no equals sign, or one that starts with it, is refused; the value
            // itself may be empty, as in akad=.
            if (eq == std::string::npos || eq == 0) throw UsageError("expected key=value: " + a);
            // emplace keeps the first value and reports a repeat, which becomes a usage error
            // instead of silently replacing it.
            if (!o.keys.emplace(a.substr(0, eq), a.substr(eq + 1)).second)
                throw UsageError("key given twice: " + a.substr(0, eq));
            continue;
        }
        if (!a.starts_with("--")) {
            o.op = a;
            continue;
        }
        // --name=value gives the value inline; otherwise value() takes the next argument from
        // args.
        std::optional<std::string> inlineValue;
        if (const auto eq = a.find('='); eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        auto value = [&]() { return inlineValue ? *inlineValue : args.value(a); };
        if (a == "--url") {
            o.url = value();
        } else if (a == "--port") {
            o.port = common::RequireNumber<uint16_t>("--port", value(), 1, 65535);
        } else if (a == "--ssl") {
            o.ssl = boolValue("--ssl", value());
        } else if (a == "--cafile") {
            o.tls.caFile = value();
        } else if (a == "--insecure") {
            o.tls.verifyPeer = false;
        } else if (a == "--qlid") {
            o.qlid = intValue("--qlid", value());
        } else if (a == "--pin") {
            o.pin = value();
        } else if (a == "--log-dir") {
            o.logDir = value();
        } else {
            common::Arguments::unknown(a);
        }
    }
    // These checks run after the loop, so missing options are reported in this fixed order
    // whatever order the command line used.
    if (o.url.empty()) throw UsageError("--url is needed");
    if (!o.qlid) throw UsageError("--qlid is needed");
    if (!o.pin) throw UsageError("--pin is needed");
    if (o.op.empty()) throw UsageError("no operation given");
    return o;
}

// Takes the operation's keys out of the command line, checking names.
class Keys {
  public:
    // Any key outside the operation's allowed set is refused here, before the server is contacted;
    // because the map is sorted, the first unknown key reported is the alphabetically smallest.
    Keys(std::map<std::string, std::string> keys, std::set<std::string> allowed)
        : keys_(std::move(keys)) {
        for (const auto& [k, v] : keys_)
            if (!allowed.contains(k)) throw UsageError("unknown key " + k + "=");
    }
    bool has(const std::string& k) const { return keys_.contains(k); }
    const std::string& text(const std::string& k) const {
        auto it = keys_.find(k);
        // A required key that is absent is a usage error naming it.
        if (it == keys_.end()) throw UsageError("missing key " + k + "=");
        return it->second;
    }
    int32_t integer(const std::string& k) const { return intValue(k, text(k)); }
    // The fallback is used only when the key is absent; a key that is present but malformed still
    // fails.
    int32_t integer(const std::string& k, int32_t fallback) const {
        return has(k) ? integer(k) : fallback;
    }
    double decimal(const std::string& k) const { return decimalValue(k, text(k)); }
    bool boolean(const std::string& k) const { return boolValue(k, text(k)); }
    common::DateTime date(const std::string& k) const { return dateValue(k, text(k)); }

  private:
    std::map<std::string, std::string> keys_;
};

// Runs the operation; returns the record to print.
nlohmann::ordered_json runOperation(TQuilletSOAP& client, const Options& o, bool& returned) {
    if (o.op == "startup") {
        // startup takes no keys, so any key given is refused.
        Keys k(o.keys, {});
        returned = client.Startup();
        return quilletcli::toJson(client.Profile());
    }
    if (o.op == "produce") {
        Keys k(o.keys, {"tznr", "tpnr", "prei", "pmod", "gesc", "akad", "vorn", "nacn", "fdat",
                        "depf", "chid", "dtsn", "ckwl"});
        // Without chid the carrier is NoCarrier and dtsn is the text 0; ckwl defaults to true
        // exactly when a chid was given, so produce with chid=7 and no ckwl sends true.
        const int32_t chid = k.integer("chid", NoCarrier);
        const std::string dtsn = k.has("dtsn") ? k.text("dtsn") : "0";
        const bool ckwl = k.has("ckwl") ? k.boolean("ckwl") : chid != NoCarrier;
        // depf is -1 when not given; every other key in this call is required.
        returned =
            client.Produce(k.integer("tznr"), k.integer("tpnr"), k.decimal("prei"),
                           k.integer("pmod"), k.integer("gesc"), k.text("akad"), k.text("vorn"),
                           k.text("nacn"), k.date("fdat"), k.integer("depf", -1), chid, dtsn, ckwl);
        return quilletcli::toJson(client.ProduceResponse());
    }
    if (o.op == "newcard") {
        Keys k(o.keys, {"srnr", "chid", "dtsn", "ckwl"});
        returned = client.ProduceNewCard(k.integer("srnr"), k.integer("chid"), k.boolean("ckwl"),
                                         k.text("dtsn"));
        return quilletcli::toJson(client.ProduceResponse());
    }
    if (o.op == "whitelist") {
        Keys k(o.keys, {"chid", "dtsn", "tznr", "tpnr", "fdat", "tdat"});
        returned = client.WhitelistEntry(k.integer("chid"), k.text("dtsn"), k.integer("tznr"),
                                         k.integer("tpnr"), k.date("fdat"), k.date("tdat"));
        return quilletcli::toJson(client.WhitelistResponse());
    }
    if (o.op == "status") {
        Keys k(o.keys, {"srnr", "stat", "chid", "dtsn"});
        returned =
            client.SetStatus(k.text("srnr"), k.integer("stat"), k.integer("chid"), k.text("dtsn"));
        // status returns an empty record; its outcome is only the result code and error text.
        return nlohmann::ordered_json::object();
    }
    if (o.op == "ticketinfo") {
        Keys k(o.keys, {"srnr", "imaq"});
        // Exactly one of srnr and imaq is required, because both or neither is a usage error; imaq
        // is passed as text and srnr as a number.
        if (k.has("srnr") == k.has("imaq")) throw UsageError("ticketinfo needs srnr= or imaq=");
        returned = k.has("imaq") ? client.TicketInfo(k.text("imaq"))
                                 : client.TicketInfo(k.integer("srnr"));
        return quilletcli::toJson(client.TicketInfoRecord());
    }
    // This is reached only for a name matching no operation above, after the client was configured
    // but before any call.
    throw UsageError("unknown operation " + o.op);
}

// The JSON is written on one line (indent -1); invalid UTF-8 in the error or record is replaced
// instead of making dump throw.
void print(bool ok, int32_t result, const std::string& error,
           const nlohmann::ordered_json& record) {
    const nlohmann::ordered_json out = {
        {"ok", ok}, {"result", result}, {"error", error}, {"record", record}};
    std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << std::endl;
}

// Each path prints one JSON object: usage errors print ok false with kResultFailed and are
// rethrown so RunTool handles them, and any other exception prints its message and returns 1.
int run(common::Arguments& args) {
    Options o;
    try {
        o = parseArguments(args);
    } catch (const UsageError& e) {
        print(false, kResultFailed, e.what(), nlohmann::ordered_json::object());
        throw;
    }
    try {
        TQuilletSOAP client;
        client.Configure(o.url, o.port, *o.pin, *o.qlid, o.ssl);
        client.SetTlsOptions(o.tls);
        // A log folder also turns on the client's debug mode; without --log-dir neither is set.
        if (!o.logDir.empty()) {
            client.SetLogFolder(o.logDir);
            client.SetDebug(true);
        }
        bool returned = false;
        const nlohmann::ordered_json record = runOperation(client, o, returned);
        // Accepted: a decoded reply whose rslt is zero or more (for produce
        // operations the new serial number).
        const bool ok = returned && client.ResultCode() >= 0;
        // Result code and error text are printed even when returned is false; for example, a reply
        // with rslt -3 gives ok false, result -3 and exit status 1.
        print(ok, client.ResultCode(), client.ErrorText(), record);
        return ok ? 0 : 1;
    } catch (const UsageError& e) {
        print(false, kResultFailed, e.what(), nlohmann::ordered_json::object());
        throw;
    } catch (const std::exception& e) {
        print(false, kResultFailed, e.what(), nlohmann::ordered_json::object());
        return 1;
    }
}

}  // namespace

// RunTool's usage-error status is mapped to 1, and any other status passes through unchanged.
int main(int argc, char** argv) {
    const int status = common::RunTool({"quillet-cli", Usage}, argc, argv, run);
    return status == common::kUsageStatus ? 1 : status;
}
