// The station's table of entry points into the device library and the ticket
// library, loaded at run time by name.
//
//   libZorlink32.so   the station's own folder first, then the library folder
//                     of an installed program (as libZorlink32.so.1), then
//                     the system search path; required and optional names
//   libVendrix.so     likewise, and only when the device library is bound;
//                     every name optional
//
// Call through binding/library_calls.h, which types every entry with the
// declaration of the libraries' public headers, e.g.
//   ZR_CALL(binding, ZR_OpenPort, h, port, baud);
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace mirandol {

// Every device-library name the station binds: required ones first.
#define MIRANDOL_ZR_REQUIRED(X)                                                                     \
    X(SetZRConstants) X(GetCommHandle) X(GetTrackHandle) X(CloseZRHandle) X(ZR_OpenPort)             \
    X(SelectMask) X(SetIData) X(SetCData) X(SetTData) X(GetIData) X(GetCData) X(GetTData)            \
    X(ZR_SetTone) X(ZR_ReadTrack) X(ZR_ReadDir) X(ZR_KillDir) X(ZR_GetAPID) X(ZR_GetChipID)          \
    X(ZR_GetSerialNumber) X(ZR_GetVersion) X(ZR_SearchTrack) X(ZR_UpdateTrack) X(ZR_GetGSNR)         \
    X(ZR_ReadForUpdate) X(ZR_SetOpos) X(ZR_SetBLL4) X(ZR_SetReadingDevice)                           \
    X(ZR_GetSerialNumberString) X(ZR_SetSecurity) X(ZRO_ExitTicket) X(ZRO_EraseTicket)               \
    X(ZRO_HasOperatingTemperature) X(ZRO_GetTicketStatus) X(ZRO_SetPreheating)

#define MIRANDOL_ZR_OPTIONAL(X)                                                                     \
    X(GetVersionNumber) X(ZR_CloseHandle) X(SetTDFPath) X(ZR_SetTDFilename) X(GetNumOfMasks)         \
    X(GetMaskName) X(GetZRError) X(ZR_GetExpirence) X(ZR_Init) X(ZR_SetPassword) X(ZR_WriteTrack)    \
    X(ZR_GetSerialNumber64) X(ZR_GetDeviceID) X(ZR_KeyboardRead) X(ZR_GetKey) X(ZR_KeyboardClear)    \
    X(ZR_KeyboardDisable) X(ZR_GetNullInfo) X(ZR_SetNullInfo) X(ZR_EnableRead)                       \
    X(ZR_SetWriteTimeout) X(ZR_GetWriteTimeout) X(ZR_GetPrinterStatus) X(ZR_WaitForReady)            \
    X(ZR_PollPrinterVersion) X(ZR_SwitchReadomat) X(ZR_Rapport) X(ZR_GetTicket) X(ZR_ExitTicket)     \
    X(ZR_ExitTicketEx) X(ZR_ChooseTray) X(ZR_EraseTicket) X(ZR_ResetPrinter) X(ZR_GetTicketPosition) \
    X(ZR_IsInPrintingPosition) X(ZR_GetNumOfTrays) X(ZR_SetSioProtocol) X(ZRO_DrawText) X(ZRO_Print) \
    X(ZRO_ClearLayer) X(ZRO_DrawBarcode) X(ZRO_GetHeadTemperature) X(ZR_SetupChips) X(ZR_SetLED)     \
    X(ZR_GetErrorStatus) X(ZR_GetErrorStatusTimed) X(ZR_SetVarbitBegin) X(ZR_SetZRNew)               \
    X(ZR_WritePort) X(ZR_ReadPort) X(ZR_GetLayerAPID) X(ZR_GetLayerCOID) X(ZR_InitTrackData)         \
    X(ZR_SetTDFImage) X(ZR_GetNumOfMasks) X(ZR_GetMaskNumber) X(ZR_GetMaskName)                      \
    X(ZR_EnableSpeedOptimizing) X(ZR_SetStrobeTime) X(ZR_SetEraseStrobeTime)                         \
    X(ZR_GetErrorMessage)

#define MIRANDOL_VX_NAMES(X)                                                                        \
    X(VX_GetDeviceHandle) X(VX_GetDeviceHandleEx) X(VX_PrintToWindowsDevice) X(VX_SetPrnPosition)    \
    X(VX_GetImageHandle) X(VX_SelectOptMask) X(VX_RemoveVars) X(VX_SetTicketIData)                   \
    X(VX_SetTicketDData) X(VX_SetTicketCData) X(VX_SetTicketTData) X(VX_SetBarcode)                  \
    X(VX_DrawBarcode) X(VX_SetIntegratedBarcode) X(VX_LoadAcquired) X(VX_SetCoding)                  \
    X(VX_SetPrinting) X(VX_ProduceTicket) X(VX_CloseHandle) X(VX_SetProgressFunc)                    \
    X(VX_IsInPrintingPosition) X(VX_GetTicket) X(VX_SetTDFilename) X(VX_ExitTicket)                  \
    X(VX_SetStrobeTime) X(VX_SetEraseStrobeTime) X(VX_GetStrobeTime) X(VX_GetEraseStrobeTime)        \
    X(VX_EraseTicket)

#define MIRANDOL_ENUM_ENTRY(name) name,
enum class Zr { MIRANDOL_ZR_REQUIRED(MIRANDOL_ENUM_ENTRY) MIRANDOL_ZR_OPTIONAL(MIRANDOL_ENUM_ENTRY) Count };
enum class Vx { MIRANDOL_VX_NAMES(MIRANDOL_ENUM_ENTRY) Count };
#undef MIRANDOL_ENUM_ENTRY

inline constexpr const char* kDeviceLibraryFile = "libZorlink32.so";
inline constexpr const char* kTicketLibraryFile = "libVendrix.so";
inline constexpr const char* kMissingDeviceLibraryText =
    "Zorlink32.DLL nicht gefunden! - Programm wird beendet!";
inline constexpr const char* kMissingFunctionText = "Funktion in DLL nicht gefunden";

class LibraryBinding {
public:
    enum class Outcome {
        Bound,                  // device library bound (the ticket library may be absent)
        DeviceLibraryMissing,   // start-up error: the program ends
        RequiredFunctionMissing // both libraries unloaded again
    };

    LibraryBinding() = default;
    ~LibraryBinding() { Release(); }
    LibraryBinding(const LibraryBinding&) = delete;
    LibraryBinding& operator=(const LibraryBinding&) = delete;

    // Loads and binds both libraries; `stationFolder` is searched first.
    Outcome Bind(const std::filesystem::path& stationFolder);
    // Unloads the device library, then the ticket library, and forgets every
    // entry point.
    void Release();

    bool deviceLibraryBound() const { return zorlink_ != nullptr; }
    bool ticketLibraryBound() const { return vendrix_ != nullptr; }
    // The first required name that was missing, after RequiredFunctionMissing.
    const std::string& missingName() const { return missingName_; }

    void* get(Zr entry) const { return zr_[static_cast<size_t>(entry)]; }
    void* get(Vx entry) const { return vx_[static_cast<size_t>(entry)]; }
    bool has(Zr entry) const { return get(entry) != nullptr; }
    bool has(Vx entry) const { return get(entry) != nullptr; }

    template <typename Fn, typename Entry>
    Fn call(Entry entry) const {
        return reinterpret_cast<Fn>(get(entry));
    }

    static const char* name(Zr entry);
    static const char* name(Vx entry);
    static bool required(Zr entry);

private:
    void* zorlink_ = nullptr;
    void* vendrix_ = nullptr;
    std::array<void*, static_cast<size_t>(Zr::Count)> zr_{};
    std::array<void*, static_cast<size_t>(Vx::Count)> vx_{};
    std::string missingName_;
};

}  // namespace mirandol
