// Opening the configured card device once per card operation, with the
// one-time steps of the first successful connect.
#include <chrono>
#include <cstring>
#include <thread>

#include "settings/hardware_id.h"
#include "station/entry_types.h"
#include "station/station.h"

namespace mirandol {

namespace {
constexpr int32_t kNoDirectory = -114;
constexpr int32_t kNoCard = -12;
constexpr int32_t kPrinterBusy = -1010;
constexpr int32_t kPrinterNotReady = -1008;
constexpr int32_t kNoVersion = -5;
constexpr int32_t kNoPrinterPort = 500;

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
    auto setOpos = fn<entry::ZR_SetOpos>(Zr::ZR_SetOpos);
    auto setBll4 = fn<entry::ZR_SetBLL4>(Zr::ZR_SetBLL4);
    auto setSio = fn<entry::ZR_SetSioProtocol>(Zr::ZR_SetSioProtocol);
    auto setSioIf = [&](int32_t h, int32_t on) {
        if (setSio) setSio(h, on);
    };
    int32_t h;
    if (type == gtInkoraLiteOpos) {
        h = fn<entry::VX_GetDeviceHandleEx>(Vx::VX_GetDeviceHandleEx)(port - 1, 38400, 1);
        setBll4(h, 0);
        setOpos(h, 1);
        setSioIf(h, 0);
    } else if (type == gtInkoraMax) {
        h = fn<entry::VX_GetDeviceHandle>(Vx::VX_GetDeviceHandle)(port + 400);
        setOpos(h, 0);
        setBll4(h, 1);
        setSioIf(h, 0);
    } else {
        h = fn<entry::GetCommHandle>(Zr::GetCommHandle)();
        setOpos(h, 0);
        setBll4(h, isReadomat(type) ? 1 : 0);
        setSioIf(h, type == gtReadomatGate ? 1 : 0);
    }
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
        r = -1;
    } else if (type == gtWindowsPrinter) {
        const int32_t h = fn<entry::VX_GetDeviceHandle>(Vx::VX_GetDeviceHandle)(kNoPrinterPort);
        deviceHandle_ = h;
        r = h;
        if (h >= 0)
            r = fn<entry::VX_PrintToWindowsDevice>(Vx::VX_PrintToWindowsDevice)(
                h, settings_.Standarddrucker.c_str());
        ready = r == 0;
    } else {
        const int32_t h = openDeviceHandle(type, port);
        deviceHandle_ = h;
        r = h;
        if (auto setSio = fn<entry::ZR_SetSioProtocol>(Zr::ZR_SetSioProtocol))
            setSio(h, type == gtReadomatGate ? 1 : 0);
        if (isReadomat(type) && r >= 0)
            r = fn<entry::ZR_OpenPort>(Zr::ZR_OpenPort)(h, port - 1,
                                                        type == gtReadomatGate ? 115200 : 19200);
        // A library without the chip set-up call is too old to drive.
        if (r >= 0)
            r = binding_.has(Zr::ZR_SetupChips) ? fn<entry::ZR_SetupChips>(Zr::ZR_SetupChips)(h)
                                                : -1;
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
        if (type == gtInkoraMax && r == kNoVersion) {
            if (deviceHandle_ >= 0) fn<entry::VX_CloseHandle>(Vx::VX_CloseHandle)(deviceHandle_);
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
    if (auto setNew = fn<entry::ZR_SetZRNew>(Zr::ZR_SetZRNew)) setNew(h, isReadomat(type) ? 1 : 0);
    auto led = fn<entry::ZR_SetLED>(Zr::ZR_SetLED);
    if (isReadomat(type) && led) {
        led(h, 2, 1, 1, 0);
        led(h, 102, 1, 1, 0);
    }

    if (!deviceInitialised_) {
        r = ReadHardwareId();
        if (r >= 0 && binding_.has(Zr::ZR_GetErrorStatus))
            r = fn<entry::ZR_GetErrorStatus>(Zr::ZR_GetErrorStatus)(h);
        if (r >= 0 && isReadomat(type)) {
            const int32_t t = fn<entry::GetTrackHandle>(Zr::GetTrackHandle)(-1, -1);
            if (t < 0) {
                r = t;
            } else {
                r = fn<entry::ZR_ReadDir>(Zr::ZR_ReadDir)(h, t, 10);
                if (r != kNoDirectory && r != kNoCard) r = 0;
                fn<entry::CloseZRHandle>(Zr::CloseZRHandle)(t);
            }
        }
    }
    if (r < 0 && r != kPrinterNotReady) return false;

    if (!deviceInitialised_ || deviceVersion_.empty()) deviceVersion_ = ReadDeviceVersion();
    if (deviceVersion_.empty()) {
        r = kNoVersion;
        return false;
    }
    if (type == gtInkoraMax && binding_.has(Zr::ZR_GetNumOfTrays)) {
        hopperCount_ = fn<entry::ZR_GetNumOfTrays>(Zr::ZR_GetNumOfTrays)(h);
    } else if (type == gtInkoraLiteOpos) {
        r = fn<entry::ZRO_HasOperatingTemperature>(Zr::ZRO_HasOperatingTemperature)(h);
        if (r < 0) return false;
    }
    if (!deviceInitialised_) {
        deviceInitialised_ = true;
        auto security = fn<entry::ZR_SetSecurity>(Zr::ZR_SetSecurity);
        security(h, env_.secrets.readerKey1.c_str());
        security(h, env_.secrets.readerKey2.c_str());
    }
    fn<entry::ZR_SetupChips>(Zr::ZR_SetupChips)(h);
    if (type == gtInkoraLiteOpos) fn<entry::ZRO_SetPreheating>(Zr::ZRO_SetPreheating)(h, 1);
    return true;
}

void Station::DisconnectDevice() {
    if (deviceHandle_ >= 0) {
        if (isTicketLibraryDevice(settings_.GerType) && binding_.has(Vx::VX_CloseHandle))
            fn<entry::VX_CloseHandle>(Vx::VX_CloseHandle)(deviceHandle_);
        else if (binding_.has(Zr::CloseZRHandle))
            fn<entry::CloseZRHandle>(Zr::CloseZRHandle)(deviceHandle_);
    }
    deviceHandle_ = -1;
}

int32_t Station::ReadHardwareId() {
    const int type = settings_.GerType;
    const int32_t h = deviceHandle_;
    int32_t r = 1;
    std::string identity;
    if (type == gtInkoraMax) {
        auto poll = fn<entry::ZR_PollPrinterVersion>(Zr::ZR_PollPrinterVersion);
        if (!poll) return -1;
        char buffer[256] = {};
        const auto first = std::chrono::steady_clock::now();
        r = poll(h, buffer, sizeof buffer, -1);
        while (r == kPrinterBusy &&
               std::chrono::steady_clock::now() - first < std::chrono::seconds(12)) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
            while (std::chrono::steady_clock::now() < until) {
                view_.ProcessEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            r = poll(h, buffer, sizeof buffer, -1);
        }
        identity.assign(buffer, strnlen(buffer, sizeof buffer));
    } else {
        auto deviceId = fn<entry::ZR_GetDeviceID>(Zr::ZR_GetDeviceID);
        if (!deviceId) return -1;
        const uint32_t v = static_cast<uint32_t>(deviceId(h));
        if (type == gtInkoraLiteOpos && v >= 0xFFFF0000u) return kNoVersion;
        identity = Hex8(v);
    }
    if (r > 0 || (r == 0 && type == gtInkoraMax))
        settings_.HardwareIdVerkauf = HardwareIdFromIdentity(identity);
    else if (r == 0)
        settings_.HardwareIdVerkauf = "1";
    return r;
}

std::string Station::ReadDeviceVersion() {
    const char* text = fn<entry::ZR_GetVersion>(Zr::ZR_GetVersion)(deviceHandle_, 0);
    return text ? std::string(text) : std::string();
}

}  // namespace mirandol
