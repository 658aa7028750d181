// Exports of the output devices: office printers, switches, printer
// commands, settings and the frame of one ticket.
#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

using vendrix::Setting;
using vendrix::WithDevice;

extern "C" {

// The office-printer flag is set before printing, and the name is passed as both arguments of
// PrintToDevice.
VX_API int32_t VX_PrintToWindowsDevice(int32_t device, const char* name) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        d.SetWindowsPrinter(true);
        return d.PrintToDevice(name, name);
    });
}

VX_API int32_t VX_SetOutputType(int32_t device, int32_t type) {
    return WithDevice(device, Setting(&CPrinterDriver::SetOutputType, type));
}

VX_API int32_t VX_Freeze(int32_t device, int32_t flag) {
    return WithDevice(device, Setting(&CPrinterDriver::Freeze, flag));
}

VX_API int32_t VX_IsFrozen(int32_t device) {
    // The driver's answer is returned directly, so callers get its flag value or -1 for a bad
    // handle.
    return WithDevice(device, [](CPrinterDriver& d) { return d.IsFrozen(); });
}

VX_API int32_t VX_SetFastmode(int32_t device, int32_t flag) {
    return WithDevice(device, Setting(&CPrinterDriver::SetFastmode, flag));
}

VX_API int32_t VX_IsFastmode(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.IsFastmode(); });
}

VX_API int32_t VX_SetMetamorphose(int32_t device, int32_t flag) {
    return WithDevice(device, Setting(&CPrinterDriver::SetMetamorphose, flag));
}

VX_API int32_t VX_IsMetamorphose(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.IsMetamorphose(); });
}

VX_API int32_t VX_SetBarcodeVerify(int32_t device, int32_t value) {
    return WithDevice(device, Setting(&CPrinterDriver::SetBarcodeVerify, value));
}

VX_API int32_t VX_GetTray(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.GetTray(); });
}

VX_API int32_t VX_ChooseTray(int32_t device, int32_t tray, int32_t wait) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ChooseTray(tray, wait); });
}

VX_API int32_t VX_MoveTicket(int32_t device, int32_t steps, int32_t flag) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.MoveTicket(steps, flag); });
}

VX_API int32_t VX_DropHead(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.DropHead(); });
}

VX_API int32_t VX_LiftHead(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.LiftHead(); });
}

VX_API int32_t VX_WaitForReady(int32_t device, int32_t milliseconds) {
    return WithDevice(device, [&](CPrinterDriver& d) { return d.WaitForReady(milliseconds); });
}

VX_API int32_t VX_IsMemoryExtension(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.IsMemoryExtension(); });
}

VX_API int32_t VX_ModifyContrast(int32_t device, int32_t layer, int32_t value, int32_t check) {
    return WithDevice(device,
                      [&](CPrinterDriver& d) { return d.ModifyContrast(layer, value, check); });
}

VX_API int32_t VX_ModifyIntensity(int32_t device, int32_t layer, int32_t value, int32_t check) {
    return WithDevice(device,
                      [&](CPrinterDriver& d) { return d.ModifyIntensity(layer, value, check); });
}

VX_API int32_t VX_ReadContrast(int32_t device, int32_t* values) {
    // A null array is rejected before the handle is looked up, so a null array and a bad handle
    // both answer VX_E_HANDLE.
    if (!values) return VX_E_HANDLE;
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ReadContrast(values); });
}

VX_API int32_t VX_ReadIntensity(int32_t device, int32_t* values) {
    if (!values) return VX_E_HANDLE;
    return WithDevice(device, [&](CPrinterDriver& d) { return d.ReadIntensity(values); });
}

VX_API int32_t VX_ReadHeadResistance(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.ReadHeadResistance(); });
}

VX_API int32_t VX_ReadHeadResistances(int32_t device, int32_t* values, int32_t count) {
    // A null array is allowed only when count is zero or negative.
    if (!values && count > 0) return VX_E_HANDLE;
    return WithDevice(device,
                      [&](CPrinterDriver& d) { return d.ReadHeadResistances(values, count); });
}

VX_API int32_t VX_PrintTestCard(int32_t device, int32_t variant) {
    // The driver is given no second argument, as nullptr.
    return WithDevice(device, [&](CPrinterDriver& d) { return d.PrintTestCard(variant, nullptr); });
}

VX_API int32_t VX_DownloadProgram(int32_t device, const uint8_t* data, int32_t length) {
    // Null data is allowed only with a length of zero or less.
    if (!data && length > 0) return VX_E_HANDLE;
    return WithDevice(device, [&](CPrinterDriver& d) { return d.DownloadProgram(data, length); });
}

VX_API int32_t VX_BeginTicket(int32_t device) {
    // BeginTicket's boolean becomes 0 on success or VX_E_NO_ANSWER on failure. It is called with
    // nullptr and 1.
    return WithDevice(
        device, [](CPrinterDriver& d) { return d.BeginTicket(nullptr, 1) ? 0 : VX_E_NO_ANSWER; });
}

VX_API int32_t VX_EndTicket(int32_t device) {
    return WithDevice(device, [](CPrinterDriver& d) { return d.EndTicket(); });
}

}  // extern "C"
