/*
 * Serves the guest-card endpoint and the JSON control interface on an httplib server. Each
 * guest-card request is parsed and logged, then checked against the FaultBook, whose fault for
 * that operation can delay, hang, replace, refuse, cut or damage the reply that GuestCardService
 * produces. Control routes read and change the shared TicketStore, RequestLog and FaultBook, and
 * reads of the store hold the service's mutex. reset() returns faults, store, presets and log to a
 * fresh state.
 */
#include "sim_server.h"

#include <thread>

#include "cut_reply.h"
#include "soap_message.h"
#include "update_service.h"
#include "wire_text.h"

namespace serversim {

using nlohmann::json;

namespace {

constexpr auto kHangLimit = std::chrono::minutes(10);
constexpr const char* kXmlType = "text/xml; charset=windows-1252";

// Sends JSON dumped with an indent of 1 and the given status, 200 by default.
void sendJson(httplib::Response& res, const json& j, int status = 200) {
    res.status = status;
    res.set_content(j.dump(1), "application/json");
}

// Damages a reply: either the start of the body is garbled, so a reader
// finds nothing at all, or the document is cut in half.
std::string breakXml(const std::string& reply, bool truncated) {
    // Truncation keeps the first half: an 18-byte reply keeps 9 bytes. Otherwise the junk goes
    // right after the 11 characters of "<soap:Body>", or in front of the whole reply when that tag
    // is absent.
    if (truncated) return reply.substr(0, reply.size() / 2);
    std::string out = reply;
    auto body = out.find("<soap:Body>");
    if (body == std::string::npos) return "<<" + out;
    out.insert(body + 11, "<<&broken");
    return out;
}

}  // namespace

SimServer::SimServer(GuestCardService& service, TicketStore& store, FaultBook& faults,
                     RequestLog& log, UpdateService* updates)
    : service_(service), store_(store), faults_(faults), log_(log), updates_(updates) {}

void SimServer::guestCard(const httplib::Request& req, httplib::Response& res) {
    SoapRequest request;
    std::string op = "unknown";
    bool parsed = true;
    std::string parseError;
    try {
        request = parseRequest(req.body);
        op = operationName(request);
    } catch (const RequestError& e) {
        parsed = false;
        parseError = e.what();
    }
    // Logging comes before any fault applies, so requests that hang, fail to parse or get a
    // damaged reply all show up in the request log.
    log_.add(req, op);
    std::optional<Fault> fault = faults_.take(op);
    // A fault's delay applies first, whatever its kind.
    if (fault && fault->delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault && fault->kind == FaultKind::Hang) {
        // The request waits here, bounded by kHangLimit and ended early by shutdown(); the client
        // then gets 503.
        faults_.hang(kHangLimit);
        res.status = 503;
        return;
    }
    // Raw faults are tested before the parse result, so they answer even malformed or unknown
    // requests. Their body is written as UTF-8 and sent as windows-1252.
    if (fault && fault->kind == FaultKind::Raw) {
        res.set_content(utf8ToCp1252(fault->body), kXmlType);
        return;
    }
    if (!parsed || op == "unknown") {
        res.status = 400;
        res.set_content(parsed ? "unknown operation " + request.element : parseError, "text/plain");
        return;
    }
    std::string replyElement = replyElementFor(request.element, false);
    // The service handles the request only when there is no fault or the fault's processes()
    // allows it. Otherwise reply stays empty, and the branches below build a refusal from the
    // fault's rslt and info instead.
    bool process = !fault || fault->processes();
    std::string reply = process ? service_.handle(request) : std::string();
    // A Delay fault has already slept, so it sends the normal reply.
    if (!fault || fault->kind == FaultKind::Delay) {
        res.set_content(reply, kXmlType);
    } else if (fault->kind == FaultKind::HttpStatus) {
        res.status = fault->status;
        res.set_content("simulated HTTP status " + std::to_string(fault->status), "text/plain");
    } else if (fault->kind == FaultKind::Refuse) {
        res.set_content(refusalReply(replyElement, fault->rslt, fault->info), kXmlType);
    } else if (fault->kind == FaultKind::Cut) {
        if (reply.empty()) reply = refusalReply(replyElement, fault->rslt, fault->info);
        sendCut(res, std::move(reply), kXmlType);
    } else {  // BrokenXml, Corrupt
        if (reply.empty()) reply = refusalReply(replyElement, fault->rslt, fault->info);
        res.set_content(breakXml(reply, fault->truncated), kXmlType);
    }
}

// The store is cleared and saved under the service mutex, so no guest-card request sees it half
// reset; presets are loaded again after that lock is released.
void SimServer::reset() {
    faults_.clear();
    {
        std::lock_guard lock(service_.mutex());
        store_.clear();
        store_.save();
    }
    service_.loadPresets();
    log_.clear();
}

void SimServer::mount(httplib::Server& server, const std::string& scheme) {
    // The pattern matches "/qlcard" and any longer path ending in "/qlcard", such as
    // "/api/v2/qlcard".
    server.Post(R"((/.*)?/qlcard)", [this](const auto& req, auto& res) { guestCard(req, res); });

    server.Get("/control/tickets", [this](const auto&, auto& res) {
        json out = json::array();
        std::lock_guard lock(service_.mutex());
        for (const auto& [srnr, t] : store_.tickets()) out.push_back(toJson(t));
        sendJson(res, out);
    });
    server.Post(R"(/control/tickets/(\d+))", [this](const auto& req, auto& res) {
        // With exceptions off, bad JSON yields a discarded value that fails the object check and
        // gets 400.
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("stat") || !body["stat"].is_number_integer())
            return sendJson(res, {{"error", "expected {\"stat\": N}"}}, 400);
        if (!service_.forceStatus(std::stoi(req.matches[1].str()), body["stat"].get<int>()))
            return sendJson(res, {{"error", "no such ticket"}}, 404);
        sendJson(res, {{"ok", true}});
    });
    server.Get(R"(/control/tickets/(\d+))", [this](const auto& req, auto& res) {
        std::lock_guard lock(service_.mutex());
        const Ticket* t = store_.find(std::stoi(req.matches[1].str()));
        if (!t) return sendJson(res, {{"error", "no such ticket"}}, 404);
        sendJson(res, toJson(*t));
    });
    server.Get("/control/whitelist", [this](const auto&, auto& res) {
        json out = json::array();
        std::lock_guard lock(service_.mutex());
        for (const auto& w : store_.whitelist()) out.push_back(toJson(w));
        sendJson(res, out);
    });
    server.Get("/control/requests", [this](const auto&, auto& res) { sendJson(res, log_.list()); });
    server.Get("/control/requests/last", [this](const auto&, auto& res) {
        // The exact bytes of the latest request body, without conversion.
        res.set_content(log_.lastBody(), "application/octet-stream");
    });
    server.Delete("/control/requests", [this](const auto&, auto& res) {
        log_.clear();
        sendJson(res, {{"ok", true}});
    });
    server.Get("/control/faults",
               [this](const auto&, auto& res) { sendJson(res, faults_.list()); });
    server.Post("/control/faults", [this](const auto& req, auto& res) {
        try {
            json j = json::parse(req.body);
            // A JSON string goes through parseFaultOption and anything else through
            // parseFaultJson. An error from either ends in 400 with its message; success answers
            // with the whole fault list.
            faults_.add(j.is_string() ? parseFaultOption(j.get<std::string>()) : parseFaultJson(j));
            sendJson(res, faults_.list());
        } catch (const std::exception& e) {
            sendJson(res, {{"error", e.what()}}, 400);
        }
    });
    server.Delete("/control/faults", [this](const auto&, auto& res) {
        faults_.clear();
        sendJson(res, {{"ok", true}});
    });
    server.Post("/control/reset", [this](const auto&, auto& res) {
        reset();
        sendJson(res, {{"ok", true}});
    });
    server.Get("/control/profile", [this](const auto&, auto& res) {
        const Profile& p = service_.profile();
        sendJson(res, {{"qlid", p.qlid},
                       {"pinc", p.pinc},
                       {"apid", p.apid},
                       {"gsnr", p.gsnr},
                       {"name", p.memberName()}});
    });
    // The update service is optional; with a null pointer only the routes above are mounted.
    if (updates_) updates_->mount(server, scheme);
}

}  // namespace serversim
