// "Setup und Test": card feed and eject, head up and down, the rapport,
// stepping the card, and what the printer reads back (contrast and
// intensity values, head resistances). A failing command shows the device
// library's error text.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QSpinBox;
class CPrinterDriver;

namespace vendrix {

class PrinterTestDialog : public QDialog {
  public:
    explicit PrinterTestDialog(CPrinterDriver& device, QWidget* parent = nullptr);

  private:
    QWidget* buildCommands();
    QWidget* buildReadBack();
    void addCommand(QWidget* box, const char* text, const char* name,
                    std::function<int32_t()> command);
    void run(const std::function<int32_t()>& command);
    void readBack();

    CPrinterDriver& device_;
    QSpinBox* steps_ = nullptr;
    std::array<QLabel*, 5> contrast_{};
    std::array<QLabel*, 5> intensity_{};
    QLabel* resistances_ = nullptr;
    QLabel* headResistance_ = nullptr;
};

}  // namespace vendrix
