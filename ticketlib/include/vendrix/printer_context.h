// The drawing surface of an office printer, standing in for a Windows
// printer's device context: "DISPLAY" (or a name longer than 200
// characters) is the screen, a name that ends in ".pdf" writes that PDF
// file, any other name is a print queue of the system (CUPS).
#pragma once

#include <memory>
#include <string>

#include "vendrix/class_api.h"

class VX_CLASS_API PrinterContext {
  public:
    enum class Kind { Screen, PdfFile, Queue };

    // The context of a printer, or none when there is no such printer (a
    // queue the system does not know, a PDF file in a missing folder).
    static std::unique_ptr<PrinterContext> Create(const std::string& deviceName);
    // The name stands for the screen (a preview window).
    static bool IsScreen(const std::string& deviceName);

    Kind kind() const { return kind_; }
    // The PDF file's path or the queue's name ("DISPLAY" for the screen).
    const std::string& target() const { return target_; }

  private:
    PrinterContext(Kind kind, std::string target) : kind_(kind), target_(std::move(target)) {}

    Kind kind_;
    std::string target_;
};
