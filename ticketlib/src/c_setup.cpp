// The printer settings dialog behind VX_SetupPrinter.
#include <QApplication>

#include <cstddef>

#include "c_boundary.h"
#include "printer_registry.h"
#include "printer_setup_dialog.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"

// The record's layout is the one callers and the settings dialog share.
static_assert(sizeof(PRINTER_SETUP) == 212);
static_assert(offsetof(PRINTER_SETUP, contrast) == 152);
static_assert(offsetof(PRINTER_SETUP, intensity) == 172);
static_assert(offsetof(PRINTER_SETUP, monoPrint) == 192);
static_assert(offsetof(PRINTER_SETUP, memory) == 208);

extern "C" {

VX_API int32_t VX_SetupPrinter(int32_t device, PRINTER_SETUP* setup) {
    return vendrix::WithDevice(device, [&](CPrinterDriver& d) -> int32_t {
        // Without a QApplication, for example under a bare QCoreApplication or with no Qt
        // application at all, no dialog can be shown. The registry is then left untouched.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return VX_E_NO_DIALOG;
        PRINTER_SETUP current{};
        // The stored settings for this device are read with false before the dialog. After the
        // dialog is accepted they are written with true and no device.
        vendrix::RegPrinterSetup(current, false, &d);
        vendrix::PrinterSetupDialog dialog(d, current, QApplication::activeWindow());
        // Cancel answers 2 and leaves both the registry and the caller's record unchanged. Accept
        // answers 1.
        if (dialog.exec() != QDialog::Accepted) return 2;
        current = dialog.setup();
        vendrix::RegPrinterSetup(current, true, nullptr);
        // A null record is allowed; the settings are still saved.
        if (setup) *setup = current;
        return 1;
    });
}

}  // extern "C"
