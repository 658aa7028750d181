// The two records behind the library's handles: ZRPort (one open device,
// comm handles 0..15) and ZRTrack (one carrier image, track handles
// 16..1039). Every concern of the library keeps its per-handle state here.
//
// Ownership: the records live in the handle tables (handles.h) from
// creation until ZR_CloseHandle; pointers handed out by portFor()/trackFor()
// are valid until that handle is closed. One caller thread at a time; only
// the TCP receive thread touches its own transport's stream buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "zorlink32.h"

namespace zr {

class Transport;   // byte transport behind a port (port/transport.h)
class UsbChannel;  // packet transport behind a USB port (port/usb_channel.h)

// Default time limits of a port, in milliseconds.
inline constexpr int32_t kDefaultAckTimeout = 1400;
inline constexpr int32_t kDefaultAnswerTimeout = 2000;
inline constexpr int32_t kDefaultDeleteTimeout = 2000;
inline constexpr int32_t kDefaultLongTimeout = 10000;
inline constexpr int32_t kDefaultReadTimeout = 100;

inline constexpr int kAnswerBufferSize = 256;
inline constexpr int kMaxAnswerData = 253;
inline constexpr int kStreamBufferSize = 255;
inline constexpr int kPrinterErrorTextSize = 64;

// Port kinds, from the port number.
enum class PortKind : uint8_t { None, Serial, Parallel, Usb, NoPort, Tcp };

struct ZRPort {
    ZRPort();
    ~ZRPort();
    ZRPort(const ZRPort&) = delete;
    ZRPort& operator=(const ZRPort&) = delete;

    ZRReadFunc readFunc;     // built-in reader unless replaced by ZR_SetReadFunc
    ZRWriteFunc writeFunc;   // built-in writer unless replaced by ZR_SetWriteFunc
    int osHandle = -1;       // serial/parallel file descriptor, -1 = none
    int redirectHandle = 0;  // ZR_SetFileHandle: output goes to this fd, 0 = none
    int usbReadHandle = 0;   // USB channel descriptors (0 = none)
    int usbWriteHandle = 0;
    uint8_t targetAddress = 1;
    uint8_t sourceAddress = 0;
    uint8_t abortKey = 27;
    int32_t readTimeout = kDefaultReadTimeout;  // directory reuse time (ms)
    uint8_t answer[kAnswerBufferSize] = {};     // answer data of the last answer
    int32_t answerLength = 0;
    int32_t answerSource = 0;
    uint8_t answerCommand = 0;
    int32_t reinitCount = 0;
    int32_t repeatCount = 0;
    uint32_t rxTimeouts = 0, rxErrors = 0, txTimeouts = 0, txErrors = 0;
    int32_t portNumber = 0;
    int32_t baudrate = 0, dataBits = 0, stopBits = 0;
    char parity = 0;
    int32_t flags = 0;              // bit 0: no checksum test, no ack; bits 2/3: write flags
    int32_t parallelBase = 0;       // nonzero when the parallel port gives register access
    int32_t readerSwitched = 0;     // LPT coder switched to its reader
    int32_t bll4 = 0;               // one send per command, extended forms
    int32_t freeSpace = 0;          // directory/track through "f"
    int32_t binaryFrames = 0;       // binary link frames
    int32_t opos = 0;               // OPOS device behind a serial port
    int32_t sizeCheck = 0;          // length byte in "A" answers
    int32_t driverLpt = 0;          // parallel port through the port I/O layer
    int32_t newReaderCommands = 0;  // ZR_SetZRNew
    int32_t speedOptimizing = 0;    // ZR_EnableSpeedOptimizing
    int32_t extendedDirectory = 0;  // ZR_SetExtDir
    int32_t sioProtocol = 0;        // SIO frames
    int16_t readingDevice = 20;     // ZR_SetReadingDevice
    int32_t trayIndex = 0;          // ZR_ChooseTray - 1
    int32_t targetPosition = 1;     // ZR_SetTargetPosition
    int32_t cutCommand = 0, metamorphosis = 0, compatibility = 0;
    int16_t lastCarrierType = 0;
    uint32_t lastSerialLow = 0, lastSerialHigh = 0;
    // The stream buffer of bytes received but not yet read lives in the
    // parallel and TCP transports (port/), next to the thread that fills it.
    int32_t savedLptWriteTimeout = -1;  // -1 = none saved
    int32_t cachedStrobeTime = 0, cachedEraseStrobeTime = 0;
    int32_t cachedPrintStrobeTime = 0, cachedPrintEraseTime = 0;
    char printerErrorText[kPrinterErrorTextSize] = {};
    int32_t timeout1 = kDefaultAckTimeout;
    int32_t timeout2 = kDefaultAnswerTimeout;
    int32_t timeout3 = kDefaultDeleteTimeout;
    int32_t timeout4 = kDefaultLongTimeout;
    int socket = -1;                  // TCP connection, -1 = none
    int32_t userReadFunc = 0;         // the caller installed a read function
    UsbChannel* usbAccess = nullptr;  // USB access handle (owned by `usb`)

    // Connection objects; at most one of them is open.
    PortKind kind = PortKind::None;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<UsbChannel> usb;
    // Raw frame being received (link, SIO) before it is decoded.
    uint8_t frame[kAnswerBufferSize] = {};
    int32_t frameLength = 0;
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
