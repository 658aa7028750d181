// Opening the configured card device once per card operation, with the
// one-time steps of the first successful connect.
#include <cstring>

#include "binding/library_calls.h"
#include "settings/hardware_id.h"
#include "station/station.h"

namespace mirandol {

namespace {
// A directory read that found no carrier directory: the reader's status
// 0x8E.
constexpr int32_t kNoDirectory = ZR_E_STATUS(0x8E);
// Printer errors the Inkora Max reports by number.
constexpr int32_t kPrinterNotReady = ZR_E_DEVICE(8);
constexpr int32_t kPrinterBusy = ZR_E_DEVICE(10);
// Opens a ticket-library device without any port (an office printer).
constexpr int32_t kNoPrinterPort = 500;
// An Inkora Max busy at the firmware query is asked again after a pause,
// for at most this long from the first question.
constexpr int64_t kBusyPauseMs = 800;
constexpr int64_t kBusyAskLimitMs = 12000;

bool isReadomat(int type) {
    return type == gtReadomatV2i || type == gtReadomatGate;
}
bool isTicketLibraryDevice(int type) {
    return type == gtInkoraLiteOpos || type == gtInkoraMax || type == gtWindowsPrinter;
}
}  // namespace

// The ticket-library entries a device type is opened and closed with are all
// bound (every one of them is optional).
bool Station::ticketLibraryServes(int type) const {
    const auto open = type == gtInkoraLiteOpos ? Vx::VX_GetDeviceHandleEx : Vx::VX_GetDeviceHandle;
    return binding_.has(open) && binding_.has(Vx::VX_CloseHandle) &&
           (type != gtWindowsPrinter || binding_.has(Vx::VX_PrintToWindowsDevice));
}

int32_t Station::openDeviceHandle(int type, int port) {
    int32_t h;
    if (type == gtInkoraLiteOpos) {
        h = VX_CALL(binding_, VX_GetDeviceHandleEx, port - 1, 38400, 1);
        ZR_CALL(binding_, ZR_SetBLL4, h, 0);
        ZR_CALL(binding_, ZR_SetOpos, h, 1);
    } else {
        h = type == gtInkoraMax ? VX_CALL(binding_, VX_GetDeviceHandle, port + 400)
                                : ZR_CALL(binding_, GetCommHandle);
        ZR_CALL(binding_, ZR_SetOpos, h, 0);
        ZR_CALL(binding_, ZR_SetBLL4, h, type == gtInkoraMax || isReadomat(type) ? 1 : 0);
    }
    // Optional: a library without it has no SIO framing.
    ZR_CALL(binding_, ZR_SetSioProtocol, h, type == gtReadomatGate ? 1 : 0);
    return h;
}

bool Station::ConnectDevice() {
    const int type = settings_.GerType;
    const int port = settings_.DevicePort;
    view_.ShowDeviceType(DeviceTypeName(type));

    int32_t r;
    bool ready = false;
    const bool ticketLibraryNeeded = isTicketLibraryDevice(type);
    if (!binding_.deviceLibraryBound() || (ticketLibraryNeeded && !ticketLibraryServes(type))) {
        // Nothing to open the device with.
        r = ZR_E_HANDLE;
    } else if (type == gtWindowsPrinter) {
        const int32_t h = VX_CALL(binding_, VX_GetDeviceHandle, kNoPrinterPort);
        deviceHandle_ = h;
        deviceHandleType_ = type;
        r = h;
        if (h >= 0)
            r = VX_CALL(binding_, VX_PrintToWindowsDevice, h, settings_.Standarddrucker.c_str());
        ready = r == 0;
    } else {
        const int32_t h = openDeviceHandle(type, port);
        deviceHandle_ = h;
        deviceHandleType_ = type;
        r = h;
        ZR_CALL(binding_, ZR_SetSioProtocol, h, type == gtReadomatGate ? 1 : 0);
        if (isReadomat(type) && r >= 0)
            r = ZR_CALL(binding_, ZR_OpenPort, h, port - 1,
                        type == gtReadomatGate ? 115200 : 19200);
        // A library without the chip set-up call is too old to drive (the
        // missing entry answers ZR_E_HANDLE).
        if (r >= 0) r = ZR_CALL(binding_, ZR_SetupChips, h);
        if (r == 0) {
            lastResult_ = r;
            ready = finishConnect(type);
            r = lastResult_;
        }
    }
    lastResult_ = r;

    if (ready) {
        view_.ShowStatusPanel(type == gtWindowsPrinter ? "Name: " + settings_.Standarddrucker
                                                       : "Status: Verbunden");
        view_.ShowDeviceVersion(deviceVersion_);
    } else {
        const std::string step =
            "connect " + std::string(DeviceTypeName(type)) +
            (type == gtWindowsPrinter ? " \"" + settings_.Standarddrucker + "\""
                                      : " on port " + std::to_string(port));
        // The ticket library's codes for the Windows printer are its own.
        if (type == gtWindowsPrinter)
            log_->Failure("device", step + ": result " + std::to_string(r));
        else
            LogDeviceFailure(step, r);
        view_.ShowStatusPanel("Status: Fehler " + std::to_string(r));
        view_.ShowDeviceVersion("");
        if (type == gtInkoraMax && r == ZR_E_OPEN) {
            if (deviceHandle_ >= 0) VX_CALL(binding_, VX_CloseHandle, deviceHandle_);
            deviceHandle_ = -1;
        }
        view_.StartStartTimer();
    }
    return ready;
}

// Steps after the chips are set up; `lastResult_` carries r in and out.
bool Station::finishConnect(int type) {
    const int32_t h = deviceHandle_;
    int32_t& r = lastResult_;
    ZR_CALL(binding_, ZR_SetZRNew, h, isReadomat(type) ? 1 : 0);
    if (isReadomat(type)) {
        ZR_CALL(binding_, ZR_SetLED, h, 2, 1, 1, 0);
        ZR_CALL(binding_, ZR_SetLED, h, 102, 1, 1, 0);
    }

    if (!deviceInitialised_) {
        r = ReadHardwareId();
        if (r >= 0 && binding_.has(Zr::ZR_GetErrorStatus))
            r = ZR_CALL(binding_, ZR_GetErrorStatus, h);
        if (r >= 0 && isReadomat(type)) {
            const int32_t t = ZR_CALL(binding_, GetTrackHandle, -1, -1);
            if (t < 0) {
                r = t;
            } else {
                r = ZR_CALL(binding_, ZR_ReadDir, h, t, 10);
                if (r != kNoDirectory && r != ZR_E_TIMEOUT) r = 0;
                ZR_CALL(binding_, CloseZRHandle, t);
            }
        }
    }
    if (r < 0 && r != kPrinterNotReady) return false;

    if (!deviceInitialised_ || deviceVersion_.empty()) deviceVersion_ = ReadDeviceVersion();
    if (deviceVersion_.empty()) {
        r = ZR_E_OPEN;  // a device without a version text counts as not opened
        return false;
    }
    if (type == gtInkoraMax && binding_.has(Zr::ZR_GetNumOfTrays)) {
        hopperCount_ = ZR_CALL(binding_, ZR_GetNumOfTrays, h);
    } else if (type == gtInkoraLiteOpos) {
        r = ZR_CALL(binding_, ZRO_HasOperatingTemperature, h);
        if (r < 0) return false;
    }
    if (!deviceInitialised_) {
        deviceInitialised_ = true;
        ZR_CALL(binding_, ZR_SetSecurity, h, env_.secrets.readerKey1.c_str());
        ZR_CALL(binding_, ZR_SetSecurity, h, env_.secrets.readerKey2.c_str());
    }
    ZR_CALL(binding_, ZR_SetupChips, h);
    if (type == gtInkoraLiteOpos) ZR_CALL(binding_, ZRO_SetPreheating, h, 1);
    return true;
}

void Station::DisconnectDevice() {
    if (deviceHandle_ >= 0) {
        if (isTicketLibraryDevice(deviceHandleType_) && binding_.has(Vx::VX_CloseHandle))
            VX_CALL(binding_, VX_CloseHandle, deviceHandle_);
        else if (binding_.has(Zr::CloseZRHandle))
            ZR_CALL(binding_, CloseZRHandle, deviceHandle_);
    }
    deviceHandle_ = -1;
}

int32_t Station::ReadHardwareId() {
    const int type = settings_.GerType;
    const int32_t h = deviceHandle_;
    int32_t r = 1;
    std::string identity;
    if (type == gtInkoraMax) {
        auto poll = ZR_ENTRY(binding_, ZR_PollPrinterVersion);
        if (!poll) return ZR_E_HANDLE;
        char buffer[256] = {};
        common::Clock& clock = *env_.clock;
        const int64_t first = clock.SteadyMs();
        r = poll(h, buffer, sizeof buffer, -1);
        while (r == kPrinterBusy && clock.SteadyMs() - first < kBusyAskLimitMs) {
            const int64_t until = clock.SteadyMs() + kBusyPauseMs;
            while (clock.SteadyMs() < until) {
                view_.ProcessEvents();
                clock.Sleep(10);
            }
            r = poll(h, buffer, sizeof buffer, -1);
        }
        identity.assign(buffer, strnlen(buffer, sizeof buffer));
    } else {
        auto deviceId = ZR_ENTRY(binding_, ZR_GetDeviceID);
        if (!deviceId) return ZR_E_HANDLE;
        const uint32_t v = static_cast<uint32_t>(deviceId(h));
        if (type == gtInkoraLiteOpos && v >= 0xFFFF0000u) return ZR_E_OPEN;
        identity = Hex8(v);
    }
    if (r > 0 || (r == 0 && type == gtInkoraMax))
        settings_.HardwareIdVerkauf = HardwareIdFromIdentity(identity);
    else if (r == 0)
        settings_.HardwareIdVerkauf = "1";
    return r;
}

std::string Station::ReadDeviceVersion() {
    const char* text = ZR_CALL(binding_, ZR_GetVersion, deviceHandle_, 0);
    return text ? std::string(text) : std::string();
}

}  // namespace mirandol
