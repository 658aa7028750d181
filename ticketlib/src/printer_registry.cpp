/*
 * Reads or writes the settings dialog's printer record as DWORD values under kPrinterSettingsKey
 * in a common::Registry. ForEachValue walks the record's fields under their value names, so
 * reading and writing share one list of fourteen names in one order. Reading gives every missing
 * value kDefaultSlider and, when a device is passed, then asks the printer through its comm handle
 * for three version texts and its memory. A WaitCursor lives for the whole call and shows the wait
 * cursor only in a program with a QGuiApplication.
 */
#include "printer_registry.h"

#include <QCursor>
#include <QGuiApplication>

#include <cstdio>
#include <string>

#include <zorlink32.h>

#include "common/registry.h"
#include "vendrix/printer_driver.h"

namespace vendrix {

namespace {

constexpr int32_t kLayers = 5;
constexpr int32_t kVersionSize = 50;

std::string ValueName(const char* kind, int32_t index) {
    char name[24];
    // Kind and 1-based index joined, e.g. "Intensity" and 3 give "Intensity3"; snprintf cuts the
    // name to 23 characters.
    std::snprintf(name, sizeof name, "%s%i", kind, index);
    return name;
}

int32_t* MonochromeValue(PRINTER_SETUP& s, int32_t index) {
    // Index 0..3 picks monoPrint, monoErase, metamorphosePrint, metamorphoseErase in that order;
    // ForEachValue passes only 0..3.
    int32_t* values[] = {&s.monoPrint, &s.monoErase, &s.metamorphosePrint, &s.metamorphoseErase};
    return values[index];
}

// Every value of the record, by its name in the registry.
template <typename Fn>
void ForEachValue(PRINTER_SETUP& s, Fn&& fn) {
    for (int32_t i = 0; i < kLayers; ++i) {
        fn(ValueName("Contrast", i + 1), s.contrast[i]);
        fn(ValueName("Intensity", i + 1), s.intensity[i]);
    }
    for (int32_t i = 0; i < 4; ++i) fn(ValueName("Monochrome", i + 1), *MonochromeValue(s, i));
}

// The wait cursor while the printer is asked, in a program with windows.
class WaitCursor {
  public:
    // shown_ records whether the cursor was overridden, so the destructor restores it only then
    // and a program without a GUI application is left alone.
    WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    // Not copyable, so restoreOverrideCursor runs once for each override.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool shown_;
};

void ReadFromPrinter(PRINTER_SETUP& setup, CPrinterDriver& device) {
    char* texts[] = {setup.application, setup.kernel, setup.lca};
    for (int32_t which = 1; which <= 3; ++which) {
        char* text = texts[which - 1];
        // which 1, 2, 3 fill application, kernel and lca; a failed poll leaves an empty text, and
        // the last byte is always zeroed so a 50-byte answer is still terminated.
        if (ZR_PollPrinterVersion(device.GetCommHandle(), text, kVersionSize, which) < 0) text[0] = '\0';
        text[kVersionSize - 1] = '\0';
    }
    const int32_t memory = ZR_IsMemoryExtension(device.GetCommHandle());
    // 1 and 0 are kept; any other answer becomes -1.
    setup.memory = memory == 1 ? 1 : memory == 0 ? 0 : -1;
}

}  // namespace

int32_t RegPrinterSetup(PRINTER_SETUP& setup, bool write, CPrinterDriver* device,
                        common::Registry& registry) {
    WaitCursor cursor;
    if (write) {
        bool ok = true;
        ForEachValue(setup, [&](const std::string& name, int32_t& value) {
            // The write comes before && ok so every value is still written after one fails; any
            // failure makes the result -1.
            ok = registry.writeDword(kPrinterSettingsKey, name, static_cast<uint32_t>(value)) && ok;
        });
        return ok ? 0 : -1;
    }
    ForEachValue(setup, [&](const std::string& name, int32_t& value) {
        const auto stored = registry.readDword(kPrinterSettingsKey, name);
        // A value not stored reads as kDefaultSlider (10).
        value = stored ? static_cast<int32_t>(*stored) : kDefaultSlider;
    });
    if (device) ReadFromPrinter(setup, *device);
    return 0;
}

int32_t RegPrinterSetup(PRINTER_SETUP& setup, bool write, CPrinterDriver* device) {
    common::Registry registry;
    return RegPrinterSetup(setup, write, device, registry);
}

}  // namespace vendrix
