/*
 * Finds this operator's layer on a read carrier and writes a new one onto the card still at the
 * reader. The write is a chain: directory read, identity check, decoding of the hex text, track
 * set-up, optional variable-bit start, write and done signal; each step after the identity check
 * runs only while the previous library result is not negative.
 */
#include "cards/entitlement.h"

#include <vector>

#include "binding/library_calls.h"

namespace mirandol::cards {

namespace {

constexpr int32_t kLastLayer = 255;
constexpr int32_t kReadLimitMs = 1000;
constexpr int32_t kWriteLimitMs = 2000;
constexpr int32_t kVarbitVariable = 53;  // where the variable bits of ISO chips begin

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits per byte; the bytes end at the first pair that is not hex.
std::vector<uint8_t> hexBytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // An odd final digit is dropped: "0A1F3" gives 0x0A and 0x1F, while "0AzZ1F" gives only 0x0A.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) break;
        // 'A' then '1' give 10 << 4 | 1 = 0xA1.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

bool hasVariableBits(int32_t carrierType) {
    return carrierType == 1 || (carrierType >= 24 && carrierType <= 31);
}

std::string serialText(const LibraryBinding& b, int32_t track) {
    // The buffer starts zeroed, so an answer that writes no text yields an empty serial.
    char buffer[256] = {};
    ZR_CALL(b, ZR_GetSerialNumberString, track, buffer);
    return std::string(buffer);
}

}  // namespace

bool HasOwnEntitlement(const LibraryBinding& b, int32_t track, OperatorIds ids, int32_t& layer) {
    // A carrier without an own layer costs 256 passes of four library calls each before false is
    // returned.
    for (int32_t n = 0; n <= kLastLayer; ++n) {
        int32_t coid = ZR_CALL(b, ZR_GetLayerCOID, track, n);
        if (const int32_t gsnr = ZR_CALL(b, ZR_GetGSNR, track, n); gsnr != coid) coid = gsnr;
        int32_t apid = ZR_CALL(b, ZR_GetLayerAPID, track, n);
        if (const int32_t a = ZR_CALL(b, ZR_GetAPID, track, n); a != apid) apid = a;
        if (apid == ids.apid && coid == ids.coid) {
            layer = n;
            return true;
        }
    }
    return false;
}

int32_t WriteTicketToCarrier(const CardDevice& device, int32_t track, const CarrierIdentity& read,
                             const std::string& imrf, OperatorIds ids, common::Clock& clock) {
    const LibraryBinding& b = *device.binding;
    int32_t r = ZR_CALL(b, ZR_ReadDir, device.handle, track, kReadLimitMs);
    // 1: the reader gave the card's identity or a status but no directory;
    // nothing is written, and that must not read as success.
    if (r > 0) return ZR_E_NO_CARD;
    // Negative results end the write unchanged.
    if (r != 0) return r;
    // Type and serial text must both match the card read earlier.
    if (ZR_CALL(b, ZR_GetChipID, track) != read.type || serialText(b, track) != read.serial)
        return ZR_E_OTHER_CARRIER;

    const std::vector<uint8_t> bytes = hexBytes(imrf);
    ZR_CALL(b, SetZRConstants, ids.apid, ids.coid);
    // A text without a leading hex pair passes zero bytes.
    r = ZR_CALL(b, ZR_InitTrackData, track, read.type, ids.apid, ids.coid, bytes.data(),
                static_cast<int32_t>(bytes.size()));
    if (r >= 0 && hasVariableBits(read.type)) r = ZR_CALL(b, ZR_SetVarbitBegin, track, kVarbitVariable);
    if (r >= 0)
        r = ZR_CALL(b, ZR_WriteTrack, device.handle, track, static_cast<const ZRTime*>(nullptr),
                    kWriteLimitMs);
    // Only a write that answered 0 or more beeps and lights up.
    if (r >= 0) SignalCardDone(device, clock);
    return r;
}

}  // namespace mirandol::cards
