// Exports of the output device: office printers.
#include "c_boundary.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

using vendrix::WithDevice;

extern "C" {

VX_API int32_t VX_PrintToWindowsDevice(int32_t device, const char* name) {
    return WithDevice(device, [&](CPrinterDriver& d) {
        d.SetWindowsPrinter(true);
        return d.PrintToDevice(name, name);
    });
}

}  // extern "C"
