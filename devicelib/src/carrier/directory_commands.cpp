/*
 * Switches directory reading on a reader on and off and reads a carrier's directory into a track
 * record. enableRead builds the enabling command in one of three forms, chosen by the port's
 * free-space and BLL4 switches. readDirOnce clears the record and calls enableRead. In the plain
 * form it then waits for the "L" answer; otherwise it parses the answer already in port.answer.
 * readDir wraps it so that free-space mode reads the BLL4 form first. readTime marks when the
 * directory was read, and directoryFresh compares it with the port's reuse window so callers can
 * skip a reread.
 */
#include "carrier/directory_commands.h"

#include <cstring>
#include <ctime>

#include "carrier/directory_answers.h"
#include "frame/settings.h"
#include "link/link.h"

namespace zorlink32::carrier {

namespace {

// Used whenever a caller passes a limit of zero or less.
constexpr int32_t kDefaultLimit = 2000;

// A tick of 0 is bumped to 1 because readTime 0 means no directory, and directoryFresh would
// otherwise treat a read on that tick as never made.
uint32_t now() {
    const uint32_t t = zr::tickMs();
    return t ? t : 1;  // 0 means "no directory"
}

// Big-endian: 0x01020304 is written as 01 02 03 04.
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Always empties all directory slots and lastLayer. The chip ID, serial and chip-info validity are
// wiped only when identityToo is set; readDirOnce sets it only outside free-space mode.
void clearDirectory(zr::ZRTrack& t, bool identityToo) {
    memset(t.dirLayers, 0, sizeof t.dirLayers);
    memset(t.dirApids, 0, sizeof t.dirApids);
    memset(t.dirCoids, 0, sizeof t.dirCoids);
    memset(t.dirFlags, 0, sizeof t.dirFlags);
    if (identityToo) {
        t.chipId = 0;
        t.serialLow = t.serialHigh = 0;
        t.serial64 = 0;
        t.chipInfoValid = 0;
    }
    t.lastLayer = 0;
}

// Plain form: the reader answers the enabling command with a status and
// sends the directory as an "L" message when a carrier is there.
int awaitPlainDirectory(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t limitMs) {
    // A fixed pause comes first; limitMs is measured from after it.
    zr::sleepMs(70);
    int result = 0;
    const uint32_t start = zr::tickMs();
    for (;;) {
        // On a parallel port the reader is polled: the mode-2 enabling command is resent every 10
        // ms until an 'L' answer of at least 5 bytes arrives or limitMs runs out.
        if (onParallel(port)) {
            const int r = enableRead(handle, port, 2);
            if (r < 0) return r;
            if (port.answer.command == 'L' && port.answer.length >= 5) break;
            // The unsigned difference cast to int32_t survives tick wraparound: start 0xFFFFFFF0
            // and now 0x10 give 32 ms.
            if (int32_t(zr::tickMs() - start) >= limitMs) return ZR_E_NO_CARD;
            zr::sleepMs(10);
            continue;
        }
        // On other ports the loop blocks for answers with only the time left. Each 'F' status
        // answer is skipped, and one whose first byte is 0x80 turns the final result from 0 into
        // 1.
        const int32_t left = limitMs - int32_t(zr::tickMs() - start);
        if (left <= 0) return ZR_E_NO_CARD;
        const int r = zr::awaitAnswer(handle, port, left, true);
        if (r == ZR_E_TIMEOUT) return ZR_E_NO_CARD;
        if (r < 0) return r;
        if (port.answer.command == 'L') break;
        if (port.answer.command != 'F') return ZR_E_UNEXPECTED;
        if (port.answer.length >= 1 && port.answer.data[0] == 0x80) result = 1;
    }
    // readTime is stamped only after a successful parse, so a parse failure returns its code
    // without marking the record as freshly read.
    if (int rc = parsePlainDirectory(t, port.answer.data, port.answer.length)) return rc;
    t.readTime = now();
    return result;
}

}  // namespace

// tm_year counts years since 1900 and is cut to one byte, like the other fields.
void localStamp(uint8_t out[5]) {
    const time_t s = time(nullptr);
    struct tm tm {};
    localtime_r(&s, &tm);
    out[0] = uint8_t(tm.tm_mday);
    out[1] = uint8_t(tm.tm_mon + 1);
    out[2] = uint8_t(tm.tm_year);
    out[3] = uint8_t(tm.tm_hour);
    out[4] = uint8_t(tm.tm_min);
}

// Mode 0 returns at once in the free-space and BLL4 forms; only the plain form sends a switch-off.
// The free-space form sends the reading device, the last carrier type and the last serial, which
// readDirOnce stores outside free-space mode, and maps the third answer byte to a status.
int enableRead(int32_t handle, zr::ZRPort& port, int mode) {
    if (port.reader.freeSpace) {
        if (mode == 0) return 0;
        uint8_t d[14] = {'L', uint8_t(uint16_t(port.reader.readingDevice) >> 8),
                         uint8_t(port.reader.readingDevice), uint8_t(port.reader.lastCarrierType)};
        put32(d + 4, port.reader.lastSerialHigh);
        put32(d + 8, port.reader.lastSerialLow);
        const int r = zr::transaction(handle, port, 'f', d, sizeof d, port.link.answerMs, false);
        if (r < 0) return r;
        if (port.answer.length < 3) return ZR_E_SHORT;
        return zr::strictStatusResult(port.answer.data[2]);
    }
    int r;
    if (port.link.bll4) {
        if (mode == 0) return 0;
        const uint8_t flags = uint8_t((port.reader.compatibility ? 0x10 : 0) |
                                      (port.reader.extendedDirectory ? 0x80 : 0));
        const uint8_t d[5] = {uint8_t(uint16_t(port.reader.readingDevice) >> 8),
                              uint8_t(port.reader.readingDevice), 1, 0, flags};
        r = zr::transaction(handle, port, 'L', d, sizeof d, port.link.answerMs, false);
    } else {
        const uint8_t on = mode == 0 ? 0 : 1;
        // The second byte follows the first, except on a parallel port or in mode 2 where it is 0.
        // For example, mode 1 on a serial port sends {1,1}, mode 1 on a parallel port sends {1,0},
        // and mode 0 sends {0,0}.
        const uint8_t d[2] = {on, uint8_t(onParallel(port) || mode == 2 ? 0 : on)};
        r = zr::transaction(handle, port, 'L', d, sizeof d, port.link.answerMs, false);
    }
    // Only negative codes and 100 pass through; readDirOnce reads 100 as an identification answer.
    return r < 0 || r == 100 ? r : 0;
}

// A readTime of 0 is always stale; otherwise the wrap-safe age must not exceed directoryReuseMs.
bool directoryFresh(const zr::ZRPort& port, const zr::ZRTrack& t) {
    return t.readTime != 0 && int32_t(zr::tickMs() - t.readTime) <= port.reader.directoryReuseMs;
}

int readDirOnce(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t limitMs, bool keep) {
    if (limitMs <= 0) limitMs = kDefaultLimit;
    clearDirectory(t, !port.reader.freeSpace);
    // The command is cleared so that an 'F' left over from an earlier exchange is not taken as
    // this read's status answer.
    port.answer.command = 0;
    const int r = enableRead(handle, port, onParallel(port) ? 2 : 1);
    if (r < 0) return r;
    if (r == 100) {
        parseIdentification(t, port.answer.data, port.answer.length);
        return 1;
    }
    // In the plain form the directory arrives after the enabling answer. Unless keep is set and
    // the read succeeded, reading is switched off again and readTime is reset, so the result is
    // not reused. This also happens for result 1.
    if (!port.link.bll4 && !port.reader.freeSpace) {
        const int rc = awaitPlainDirectory(handle, port, t, limitMs);
        if (!keep || rc < 0) {
            t.readTime = 0;
            enableRead(handle, port, 0);
        }
        return rc;
    }
    // A status answer carries no directory; the record stays cleared and readTime is untouched.
    if (port.answer.command == 'F') return 1;  // a status, no directory
    const int rc = port.reader.freeSpace
                       ? parseFreeSpaceDirectory(t, port.answer.data, port.answer.length)
                       : parseBll4Directory(t, port.answer.data, port.answer.length,
                                            port.reader.extendedDirectory != 0);
    if (rc < 0) return rc;
    t.readTime = now();
    // Outside free-space mode the carrier identity is kept in the port, because the free-space
    // enabling command sends it back.
    if (!port.reader.freeSpace) {
        port.reader.lastCarrierType = t.chipId;
        port.reader.lastSerialHigh = t.serialHigh;
        port.reader.lastSerialLow = t.serialLow;
    }
    return 0;
}

// In free-space mode the first pass runs with freeSpace off and bll4 on, and both switches are
// then restored. That pass fills the port's last carrier type and serial. The second pass, in
// free-space form, sends those values and keeps the identity, because clearDirectory then leaves
// it alone.
int readDir(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t limitMs, bool keep) {
    if (!port.reader.freeSpace) return readDirOnce(handle, port, t, limitMs, keep);
    port.reader.freeSpace = false;
    const bool bll4 = port.link.bll4;
    port.link.bll4 = true;
    const int first = readDirOnce(handle, port, t, limitMs, keep);
    port.link.bll4 = bll4;
    port.reader.freeSpace = true;
    // Only a negative first result stops the second pass; a result of 1 does not.
    if (first < 0) return first;
    return readDirOnce(handle, port, t, limitMs, keep);
}

}  // namespace zorlink32::carrier
