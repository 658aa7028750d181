/*
 * Fills and produces the paper ticket. PrepareTicketImage selects the Windows printer, loads the
 * mask file from the station folder, picks the mask from the job's test and deposit flags, fills
 * the variables and the integrated code, and sets coding, printing, position and strobe times.
 * PrintTicketOnWindowsPrinter wraps this with the production call and closes the image afterwards.
 * Every text is converted to windows-1252 before it is handed to the library.
 */
#include "issue/paper_ticket.h"

#include <charconv>

#include "binding/library_calls.h"
#include "common/windows1252.h"

namespace mirandol::issue {

namespace {

// VX_ProduceTicket(image, device, day, month, year from 1900): the ticket
// library's production, bound by name.
using ProduceTicketFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t);
// The same fixed date is passed to every production, whatever the job.
constexpr int32_t kTicketDay = 30, kTicketMonth = 3, kTicketYear = 117;

// The ticket library takes windows-1252 texts.
std::string latin(const std::string& utf8) {
    std::string out;
    std::size_t i = 0;
    char32_t c = 0;
    // Each code point with no windows-1252 byte, and each sequence NextUtf8CodePoint rejects,
    // becomes '?'; "Müller" keeps its ü as the single byte 0xFC.
    while (i < utf8.size()) {
        if (!common::NextUtf8CodePoint(utf8, i, c)) {
            out += '?';
            continue;
        }
        const auto byte = common::Windows1252Byte(c);
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

// Returns 0 unless the whole text is a number: "" and "12a" give 0, and so does "+5", because
// from_chars takes no plus sign; "-5" gives -5. A value too large for int32 also gives 0.
int32_t wholeNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

void setVariables(const LibraryBinding& b, int32_t f, const PaperTicketStation& s,
                  const PaperTicketJob& job) {
    const server::TProfile& p = *s.profile;
    const server::TTicketResponse& t = job.ticket;
    auto text = [&](int32_t n, const std::string& v) {
        VX_CALL(b, VX_SetTicketCData, f, n, latin(v).c_str());
    };
    auto number = [&](int32_t n, int32_t v) { VX_CALL(b, VX_SetTicketIData, f, n, v); };
    auto moment = [&](int32_t n, const common::DateTime& d) {
        // A zero date is never sent, so the variable is left unset in the mask.
        if (!d.IsZero())
            VX_CALL(b, VX_SetTicketTData, f, n, d.day, d.month, d.year, d.hour, d.minute, d.second);
    };
    text(kVarProgramVersion, s.programVersion);
    number(kVarCommunity, p.settings.gemd);
    number(kVarCustomer, wholeNumber(p.settings.kndn));
    number(kVarMemberNumber, p.contact.numr);
    number(kVarReserved, 0);
    number(kVarPositionX, p.settings.xpos + s.settings->XKorrektur);
    number(kVarPositionY, p.settings.ypos + s.settings->YKorrektur);
    number(kVarSerial, job.srnr);
    text(kVarFirstName, t.vorn);
    text(kVarLastName, t.nacn);
    text(kVarCardType, t.lika);
    text(kVarPersonType, t.reka);
    text(kVarLocation, t.hotl);
    moment(kVarValidFrom, t.fdat);
    moment(kVarValidTo, t.tdat);
    text(kVarMediumId, t.mdid);
    // The imaq code takes precedence over imbc; when both are empty, no integrated code is set.
    const std::string& code = !t.imaq.empty() ? t.imaq : t.imbc;
    if (!code.empty()) VX_CALL(b, VX_SetIntegratedBarcode, f, latin(code).c_str());
}

}  // namespace

int32_t PrepareTicketImage(const PaperTicketStation& s, const PaperTicketJob& job) {
    const LibraryBinding& b = *s.binding;
    const StationSettings& settings = *s.settings;
    int32_t r = VX_CALL(b, VX_PrintToWindowsDevice, s.deviceHandle, settings.Standarddrucker.c_str());
    // A positive non-zero result is turned into VX_E_OPEN so that the caller's f < 0 check catches
    // every failure.
    if (r != 0) return r < 0 ? r : VX_E_OPEN;
    // The test flag wins over deposit: a test deposit job prints the test mask.
    const int32_t mask = job.test ? kTestTicket : job.deposit ? kDepositTicket : kNormalTicket;
    const int32_t f = VX_CALL(b, VX_GetImageHandle, (s.folder / kTicketMaskFile).c_str());
    if (f < 0) return f;
    // A mask that cannot be chosen leaves the ticket without variables; it is
    // produced all the same.
    if (VX_CALL(b, VX_SelectOptMask, f, mask) >= 0 && VX_CALL(b, VX_RemoveVars, f) >= 0)
        setVariables(b, f, s, job);
    VX_CALL(b, VX_SetCoding, f, 0);
    VX_CALL(b, VX_SetPrinting, f, 1);
    // Uses the same profile position plus station correction as the position variables written in
    // setVariables.
    VX_CALL(b, VX_SetPrnPosition, f, s.profile->settings.xpos + settings.XKorrektur,
            s.profile->settings.ypos + settings.YKorrektur);
    // Strobe times are set only for these two device types, each through its own library; other
    // types get none.
    if (settings.GerType == gtInkoraMax) {
        VX_CALL(b, VX_SetStrobeTime, s.deviceHandle, settings.PrintIntensity);
        VX_CALL(b, VX_SetEraseStrobeTime, s.deviceHandle, settings.EraseIntensity);
    } else if (settings.GerType == gtInkoraLiteOpos) {
        ZR_CALL(b, ZR_SetStrobeTime, s.deviceHandle, settings.PrintIntensity);
        ZR_CALL(b, ZR_SetEraseStrobeTime, s.deviceHandle, settings.EraseIntensity);
    }
    return f;
}

PrintOutcome PrintTicketOnWindowsPrinter(const PaperTicketStation& s, const PaperTicketJob& job) {
    const LibraryBinding& b = *s.binding;
    PrintOutcome outcome;
    const int32_t f = PrepareTicketImage(s, job);
    // No image exists on this path, so nothing is closed; printed stays false and reason stays
    // empty.
    if (f < 0) {
        outcome.result = f;
        return outcome;
    }
    // The production function is looked up by name at run time; when it is absent, the result is
    // VX_E_HANDLE, the reason names the library, and the image is still closed.
    const auto produce = b.call<ProduceTicketFn>(Vx::VX_ProduceTicket);
    if (produce) {
        outcome.result = produce(f, s.deviceHandle, kTicketDay, kTicketMonth, kTicketYear);
    } else {
        outcome.result = VX_E_HANDLE;
        outcome.reason = std::string("VX_ProduceTicket fehlt in ") + kTicketLibraryFile;
    }
    // Only result 0 counts as printed; the image is closed whatever the result.
    outcome.printed = outcome.result == 0;
    VX_CALL(b, VX_CloseHandle, f);
    return outcome;
}

}  // namespace mirandol::issue
