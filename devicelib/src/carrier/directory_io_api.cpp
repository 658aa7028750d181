// Exported directory commands: enabling reads, reading the directory,
// searching an entry, deleting a layer, and the port switches they use.
#include <cstring>

#include "carrier/directory_answers.h"
#include "carrier/directory_commands.h"
#include "frame/c_boundary.h"
#include "frame/handles.h"
#include "frame/settings.h"
#include "link/link.h"

namespace dir = zorlink32::carrier;

namespace {

// Stores a reader switch of the port.
template <typename T>
int32_t setReaderSwitch(int32_t handle, T zr::ReaderState::*field, T value) {
    // A pointer to member lets one helper store any ReaderState field inside withPort. ZR_OK is
    // returned once the field is stored.
    return zr::withPort(handle, [&](zr::ZRPort& p) {
        p.reader.*field = value;
        return ZR_OK;
    });
}

// Writes 8 bytes: serialHigh, then serialLow, each big-endian.
void putSerial(uint8_t* d, const zr::ZRTrack& t) {
    const uint32_t v[2] = {t.serialHigh, t.serialLow};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i) d[4 * k + i] = uint8_t(v[k] >> (24 - 8 * i));
}

// Chooses its form with the same switches as enableRead. In free-space mode the 'K' subcommand
// goes inside an 'f' command, with the directory word, the chip ID, the serial, two zero bytes and
// the layer last. The date stamp is sent only in the other two forms.
int32_t killDir(int32_t handle, zr::ZRPort& port, zr::ZRTrack& t, int32_t layer) {
    uint8_t stamp[5];
    dir::localStamp(stamp);
    if (port.reader.freeSpace) {
        uint8_t d[15] = {'K', uint8_t(t.directoryWord >> 8), uint8_t(t.directoryWord),
                         uint8_t(t.chipId)};
        putSerial(d + 4, t);
        d[14] = uint8_t(layer);
        const int r = zr::transaction(handle, port, 'f', d, sizeof d, port.link.deleteMs, false);
        if (r < 0) return r;
        // An answer of 4 or more bytes counts as done. A shorter one must start with 'J', and its
        // third byte, if negative, is returned as the code; otherwise the result is ZR_E_SHORT.
        if (port.answer.length >= 4) return ZR_OK;
        if (port.answer.length < 1 || port.answer.data[0] != 'J') return ZR_E_UNEXPECTED;
        const int8_t status = port.answer.length >= 3 ? int8_t(port.answer.data[2]) : 0;
        return status < 0 ? status : ZR_E_SHORT;
    }
    if (port.link.bll4) {
        // BLL4 layout: the directory word, the chip ID, the serial in bytes 3..10, the layer in
        // byte 11 and the stamp in bytes 12..16.
        uint8_t d[17] = {uint8_t(t.directoryWord >> 8), uint8_t(t.directoryWord),
                         uint8_t(t.chipId)};
        putSerial(d + 3, t);
        d[11] = uint8_t(layer);
        memcpy(d + 12, stamp, 5);
        const int r = zr::transaction(handle, port, 'K', d, sizeof d, port.link.deleteMs, false);
        return r < 0 ? r : ZR_OK;
    }
    // In the plain form the directory is read first with keep set, so reading stays on for the 'K'
    // command. 'K' is sent only if that read did not fail. Reading is then switched off and
    // readTime cleared in every case.
    const int read = dir::readDirOnce(handle, port, t, 2000, true);
    int r = read;
    if (read >= 0) {
        uint8_t d[6] = {uint8_t(layer)};
        memcpy(d + 1, stamp, 5);
        r = zr::transaction(handle, port, 'K', d, sizeof d, port.link.deleteMs, false);
    }
    dir::enableRead(handle, port, 0);
    t.readTime = 0;
    return r < 0 ? r : ZR_OK;
}

}  // namespace

ZR_EXPORT int32_t ZR_EnableRead(int32_t handle, int32_t mode) {
    // Exceptions are handled by zr::guarded, and an unknown handle gives ZR_E_HANDLE.
    return zr::guarded([&] {
        zr::ZRPort* p = zr::portFor(handle);
        return p ? dir::enableRead(handle, *p, mode) : ZR_E_HANDLE;
    });
}

ZR_EXPORT int32_t ZR_ReadDirEx(int32_t handle, int32_t track, int32_t limitMs, int32_t keep) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        return dir::readDirOnce(handle, p, t, limitMs, keep != 0);
    });
}

ZR_EXPORT int32_t _ZR_ReadDir(int32_t handle, int32_t track, int32_t limitMs, int32_t keep) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        return dir::readDir(handle, p, t, limitMs, keep != 0);
    });
}

// The same as _ZR_ReadDir with keep off, so the plain form switches reading off after the read.
ZR_EXPORT int32_t ZR_ReadDir(int32_t handle, int32_t track, int32_t limitMs) {
    return _ZR_ReadDir(handle, track, limitMs, 0);
}

ZR_EXPORT int32_t ZR_SetReadingDevice(int32_t handle, int16_t code) {
    return setReaderSwitch(handle, &zr::ReaderState::readingDevice, code);
}
ZR_EXPORT int32_t ZR_SetExtDir(int32_t handle, int32_t on) {
    return setReaderSwitch(handle, &zr::ReaderState::extendedDirectory, on != 0);
}
ZR_EXPORT int32_t ZR_SetFreespace(int32_t handle, int32_t on) {
    return setReaderSwitch(handle, &zr::ReaderState::freeSpace, on != 0);
}
ZR_EXPORT int32_t ZR_SetCompatibilityFlag(int32_t handle, int32_t on) {
    return setReaderSwitch(handle, &zr::ReaderState::compatibility, on != 0);
}

ZR_EXPORT int32_t ZR_SearchTrack(int32_t handle, int32_t track, int32_t apid, int32_t coid,
                                 int32_t limitMs) {
    // The reader is asked again only when the stored directory is stale, and a reread does not
    // keep reading on. The first slot matching both apid and coid wins, and its pair is stored in
    // the global settings. Empty slots are skipped, so a returned layer is nonzero and 0 means not
    // found.
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        if (!dir::directoryFresh(p, t)) {
            const int r = dir::readDir(handle, p, t, limitMs, false);
            if (r < 0) return r;
        }
        for (int i = 0; i < 8; ++i) {
            if (t.dirLayers[i] == 0 || t.dirApids[i] != apid || t.dirCoids[i] != coid) continue;
            zr::settings().apid = apid;
            zr::settings().coid = coid;
            return int32_t(t.dirLayers[i]);
        }
        return 0;
    });
}

ZR_EXPORT int32_t ZR_KillDir(int32_t handle, int32_t track, int32_t layer) {
    return zr::withPortAndTrack(handle, track, [&](zr::ZRPort& p, zr::ZRTrack& t) {
        const int32_t r = killDir(handle, p, t, layer);
        t.readTime = 0;  // the layer may be gone: the next search asks the reader again
        return r;
    });
}
