// Exports of the output device: office printers.
#include "handles.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

using vendrix::Device;

extern "C" {

VX_API int32_t VX_PrintToWindowsDevice(int32_t device, const char* name) {
    CPrinterDriver* d = Device(device);
    if (!d) return -1;
    d->SetWindowsPrinter(true);
    return d->PrintToDevice(name, name);
}

}  // extern "C"
