// The simulator's request path: parsing a request body and answering it,
// with a store that already holds many tickets, so look-ups and production
// stay cheap as a long test run fills the store.
#include <benchmark/benchmark.h>

#include <string>

#include "guest_card_service.h"
#include "profile.h"
#include "soap_message.h"
#include "ticket_store.h"

namespace {

// The member values match the qlid and pinc attributes that request() puts on every element; the
// one price row gives its dates as today-1 and today+9, and the profile is parsed with
// todayLocal() as its day.
const char kProfile[] =
    "[member]\nqlid = 10234\npinc = 8352\napid = 10\ngsnr = 1234\ncheck_season = 0\n"
    "check_price = 0\n"
    "[TCZ]\ntznr | tzbz | guld\n1 | Tageskarte | 1\n"
    "[TCP]\ntpnr | tpbz\n1 | Erwachsener\n"
    "[TCT]\ntznr | tpnr | lfdn | fdat | tdat | prei\n1 | 1 | 1 | today-1 | today+9 | 62.50\n"
    "[imrf]\nmask = 3\nlayout = 12/4, 28/3, 32767/10, 36/6, 11/12, 18/4, 86/6, 30/12, 16/18, "
    "13/8, 23/2, 27/4, 14/8, 15/8, 29/2, 6/6\nset 16 = serial\nset 11 = tznr\n";

// Builds a whole SOAP envelope around one element that carries the member's qlid and pinc plus any
// extra attributes, which must begin with a space or they run into the pinc value.
std::string request(const std::string& element, const std::string& inner,
                    const std::string& attributes = "") {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\" ?>\r\n"
        "<soap:Envelope xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n  <soap:Body>\r\n"
        "    <pcard>\r\n    <" +
        element + " qlid=\"10234\" pinc=\"8352\"" + attributes;
    // An empty inner closes the element at once, so the ticket-info request below becomes a single
    // self-closing qlTicketInfo element with its imaq attribute.
    body += inner.empty() ? "/>\r\n" : ">\r\n" + inner + "    </" + element + ">\r\n";
    return body + "    </pcard>\r\n  </soap:Body>\r\n</soap:Envelope>\r\n";
}

const std::string kProduce =
    request("qlPaycardProduce",
            "      <tznr>1</tznr>\r\n      <tpnr>1</tpnr>\r\n      <prei>62.50</prei>\r\n"
            "      <pmod>2</pmod>\r\n      <gesc>1</gesc>\r\n      <akad></akad>\r\n"
            "      <vorn>J\xFCrgen</vorn>\r\n      <nacn>O&amp;apos;Hara</nacn>\r\n"
            "      <fdat>2026-12-12T00:00:00</fdat>\r\n      <chid>6</chid>\r\n"
            "      <dtsn>04C3D2E1</dtsn>\r\n      <ckwl>1</ckwl>\r\n");

struct Fixture {
    // Declared before service, so it is constructed first and the reference passed to service
    // points at a live store.
    serversim::TicketStore store{1000000, 1};
    serversim::GuestCardService service{
        serversim::parseProfile(kProfile, "bench", serversim::todayLocal()), store};

    // Parses the produce request once and handles it tickets times, so the store is filled before
    // any timing starts.
    explicit Fixture(int tickets) {
        auto produce = serversim::parseRequest(kProduce);
        for (int i = 0; i < tickets; ++i) service.handle(produce);
    }
};

void BM_ParseRequest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(serversim::parseRequest(kProduce));
}
BENCHMARK(BM_ParseRequest);

void BM_Produce(benchmark::State& state) {
    // The fixture is built before the timed loop; each timed handle produces one more ticket, so
    // the store keeps growing during the run.
    Fixture f(static_cast<int>(state.range(0)));
    auto produce = serversim::parseRequest(kProduce);
    for (auto _ : state) benchmark::DoNotOptimize(f.service.handle(produce));
}
// Arg 0 against Arg 10000 shows whether production slows as the store fills.
BENCHMARK(BM_Produce)->Arg(0)->Arg(10000);

void BM_TicketInfoByCode(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    auto info = serversim::parseRequest(request("qlTicketInfo", "", " imaq=\"QL10234-01000001\""));
    for (auto _ : state) benchmark::DoNotOptimize(f.service.handle(info));
}
BENCHMARK(BM_TicketInfoByCode)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
