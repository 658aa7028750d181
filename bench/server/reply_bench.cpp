// Decoding of a startup reply with 10,000 price rows and of a produce reply,
// each next to a plain libxml2 parse of the same document, so the cost of
// our decoding shows as a factor of the bare parse.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <string>

#include "mirandol/server/reply.h"

using namespace mirandol::server;

namespace {

// Wraps a result element in a SOAP envelope whose declaration names windows-1252, the encoding of
// the bytes built here.
std::string envelope(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
           "<soap:Body>\r\n" +
           inner + "</soap:Body>\r\n</soap:Envelope>\r\n";
}

// windows-1252 bytes, as they come from the server.
std::string startupReply(int priceRows) {
    // The header rows and the fixed 40 TCZ and 10 TCP rows do not depend on the argument, so only
    // priceRows changes the size of the document.
    std::string s =
        "<qlPaycardStartupResult><rslt>0</rslt>\r\n<PKT><ROW><part>1</part>"
        "<name>Tourismusverband M\xFC"
        "hltal</name><numr>1234</numr>"
        "<mdud>2026-01-01T00:00:00</mdud></ROW></PKT>\r\n"
        "<PGS><ROW><cver>1.5</cver><opos>1</opos></ROW></PGS>\r\n<TCZ>";
    for (int t = 1; t <= 40; ++t)
        s += "<ROW><tznr>" + std::to_string(t) + "</tznr><tzbz>Karte " + std::to_string(t) +
             "</tzbz><tzkb>K" + std::to_string(t) + "</tzkb><gulr>0</gulr><gult>0</gult><guld>" +
             std::to_string(t) + "</guld><bpnr>0</bpnr></ROW>\r\n";
    s += "</TCZ><TCP>";
    for (int p = 1; p <= 10; ++p)
        s += "<ROW><tpnr>" + std::to_string(p) + "</tpnr><tpbz>Kategorie " + std::to_string(p) +
             "</tpbz><tpkb>P</tpkb><bpnr>0</bpnr></ROW>\r\n";
    s += "</TCP><TCT>";
    // Each price row cycles through the 40 tznr and 10 tpnr values, with prices from 10.50 to
    // 99.50; row 45, for example, gets tznr 6, tpnr 6, lfdn 45 and prei 55.50.
    for (int i = 0; i < priceRows; ++i)
        s += "<ROW><tznr>" + std::to_string(i % 40 + 1) + "</tznr><tpnr>" +
             std::to_string(i % 10 + 1) + "</tpnr><lfdn>" + std::to_string(i) +
             "</lfdn><flag>0</flag><fdat>2026-12-01T00:00:00</fdat>"
             "<tdat>2099-04-30T23:59:59</tdat><bpnr>0</bpnr><prei>" +
             std::to_string(10 + i % 90) + ".50</prei></ROW>\r\n";
    return envelope(s + "</TCT></qlPaycardStartupResult>\r\n");
}

std::string produceReply() {
    return envelope(
        "<qlPaycardProduceResult><rslt>81234</rslt><ticket>\r\n"
        "<hotl>Hotel Post</hotl><lika>Saisonkarte</lika><reka>Erwachsene</reka><akad>Dr.</akad>"
        "<vorn>Anna</vorn><nacn>O&amp;amp;apos;Hara</nacn><imaq>QL-81234-XYZ</imaq>"
        "<imbc>0081234</imbc><imrf>0A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F6071</imrf>"
        "<apid>300</apid><gsnr>4711</gsnr><kanr>2</kanr><srnr>81234</srnr><bpbz>Kasse</bpbz>"
        "<mdid>M1</mdid><fdat>2026-12-24T00:00:00</fdat><tdat>2027-04-30T23:59:59</tdat>"
        "<prei>299.50</prei></ticket></qlPaycardProduceResult>\r\n");
}

// A fixed day given to every decode, so all runs decode against the same date.
const common::DateTime Today{2026, 12, 12, 0, 0, 0};

// Each iteration times the conversion from windows-1252 and the decode into a fresh ReplyRecords,
// so no records carry over; throughput counts the raw input bytes, the same figure the plain
// parses report, which keeps the rates comparable.
void decodeBench(benchmark::State& state, RequestKind kind, const std::string& bytes) {
    for (auto _ : state) {
        ReplyRecords records;
        const std::string text = fromWindows1252(bytes);
        const ReplyOutcome out = decodeReply(kind, text, records, Today);
        // A failed decode marks the run as an error instead of reporting a time for it.
        if (!out.ok) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Baseline: libxml2 builds the full document tree from the same bytes, with XML_PARSE_NONET so no
// network access is made, and frees it each iteration so memory does not grow.
void plainDocumentParse(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Baseline for the produce reply: a libxml2 text reader walks every node without building a tree;
// the loop stops when xmlTextReaderRead returns 0 at the end or -1 on an error.
void plainStreamingRead(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        xmlTextReaderPtr r = xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()),
                                                nullptr, nullptr, XML_PARSE_NONET);
        // The node count goes to DoNotOptimize so the reading loop is kept.
        int nodes = 0;
        while (xmlTextReaderRead(r) == 1) ++nodes;
        benchmark::DoNotOptimize(nodes);
        xmlFreeTextReader(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Function-local statics are built once on first use, before the timed loop of whichever benchmark
// calls first, and are then shared by the decode and plain-parse runs of that reply.
const std::string& startup() {
    static const std::string s = startupReply(10000);
    return s;
}
const std::string& produce() {
    static const std::string s = produceReply();
    return s;
}

void BM_StartupDecode(benchmark::State& s) {
    decodeBench(s, RequestKind::Startup, startup());
}
void BM_StartupPlainDocumentParse(benchmark::State& s) {
    plainDocumentParse(s, startup());
}
void BM_ProduceDecode(benchmark::State& s) {
    decodeBench(s, RequestKind::Produce, produce());
}
void BM_ProducePlainDocumentParse(benchmark::State& s) {
    plainDocumentParse(s, produce());
}
void BM_ProducePlainStreamingRead(benchmark::State& s) {
    plainStreamingRead(s, produce());
}

}  // namespace

// Startup runs report milliseconds and produce runs microseconds, to suit the 10,000-row document
// and the single ticket.
BENCHMARK(BM_StartupDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPlainDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProduceDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProducePlainDocumentParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProducePlainStreamingRead)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
