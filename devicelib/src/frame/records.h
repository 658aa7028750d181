// The two records behind the library's handles: ZRPort (one open device,
// comm handles 0..15) and ZRTrack (one carrier image, track handles
// 16..1039). A port's state is kept by concern, each part defined next to
// the code that uses it.
//
// Ownership: the records live in the handle tables (handles.h) from
// creation until ZR_CloseHandle; pointers handed out by portFor()/trackFor()
// are valid until that handle is closed. One caller thread at a time; only
// the TCP receive thread touches its own transport's stream buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "link/link_state.h"
#include "port/connection_state.h"
#include "printer/printer_state.h"
#include "reader/reader_state.h"
#include "zorlink32.h"

namespace zr {

class PrinterBackend;  // printer/printer_backend.h

struct ZRPort {
    explicit ZRPort(int32_t handle = -1);  // the handle's printer is selected at once
    ~ZRPort();
    ZRPort(const ZRPort&) = delete;
    ZRPort& operator=(const ZRPort&) = delete;

    const int32_t handle;                     // its comm handle
    PortConnection connection;                // port/: how bytes reach the device
    LinkState link;                           // link/: frames, limits, counters
    LinkAnswer answer;                        // link/: the last answer
    ReaderState reader;                       // reader/, carrier/: command forms, last carrier
    PrinterSettings printerSettings;          // printer/: settings of every kind
    std::unique_ptr<PrinterBackend> printer;  // printer/: never null
};

struct ZRTrack {
    uint8_t header[2] = {};
    uint8_t image[256] = {};
    int16_t chipId = 0;
    uint32_t serialLow = 0, serialHigh = 0;
    uint8_t chipInfo[4] = {};
    uint64_t serial64 = 0;
    uint8_t dirLayers[8] = {};
    uint16_t dirApids[8] = {};
    uint16_t dirCoids[8] = {};
    uint16_t dirFlags[8] = {};
    uint16_t dirVendorIds[8] = {};
    int32_t imageLength = 0;
    int32_t variableAreaBytes = 0;
    uint32_t readTime = 0;  // ms clock when the directory was read, 0 = not valid
    int32_t maskFieldWidth = 0;
    int32_t maskFieldPosition = 0;
    int32_t lastLayer = 0;
    int32_t segmentType = 0, nullInfo = 0, statusFlag = 0, nativeMode = 0;
    int32_t chipInfoValid = 0, trackChipId = 0, directoryWord = 0;
    int32_t totalBits = 0;
    int32_t fixedBits = 0;
    int32_t variableBits = 0;
    int32_t shadowPosition = 0, shadowSize = 0, shadowVariableBits = 0;
    int32_t trackMaskNumber = 0;
    int32_t layerMaskNumber = 0;
    const uint8_t* maskTable = nullptr;  // image of the mask table the mask came from
    const uint8_t* mask = nullptr;       // selected mask record inside it, or none
};

}  // namespace zr
