// "Drucker - Einstellungen": intensity and contrast of the five layers,
// the monochrome and metamorphose strobe sliders, the printer's versions
// and memory, a test card, the firmware load and, behind "Status und
// Test", the printer's test dialog. Widgets carry object names for tests.
#pragma once

#include <QDialog>

#include <array>

#include "vendrix.h"

class QLabel;
class QProgressBar;
class QSlider;
class QSpinBox;
class CPrinterDriver;

namespace vendrix {

class PrinterSetupDialog : public QDialog {
  public:
    // `setup` gives the sliders and the printer's versions and memory.
    PrinterSetupDialog(CPrinterDriver& device, const PRINTER_SETUP& setup,
                       QWidget* parent = nullptr);

    // The record as the sliders set it.
    PRINTER_SETUP setup() const;

  private:
    QWidget* buildLayerGroup(const char* title, const char* name, const int32_t* values,
                             std::array<QSlider*, 5>& sliders);
    QWidget* buildStrobeGroup();
    QWidget* buildPrinterGroup();
    QWidget* buildTestGroup();
    QSlider* makeSlider(const char* name, int32_t value);

    void printTestCard();
    void bootProgram();
    void loadFirmware(const QString& path);
    void showFailure(int32_t result);
    static int32_t firmwareProgress(int32_t action, int32_t value, int32_t percent);

    CPrinterDriver& device_;
    PRINTER_SETUP initial_;
    std::array<QSlider*, 5> intensity_{};
    std::array<QSlider*, 5> contrast_{};
    QSlider* monoPrint_ = nullptr;
    QSlider* monoErase_ = nullptr;
    QSlider* metamorphosePrint_ = nullptr;
    QSlider* metamorphoseErase_ = nullptr;
    QSpinBox* variant_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vendrix
