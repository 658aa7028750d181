// CTickObject: a ticket through the print system (office and card
// printers) or on the screen. The face is drawn with DrawObjects into a
// page of 200 units per inch; a PDF printer writes its file, a print queue
// gets the page as a PDF job through CUPS, "DISPLAY" shows a preview.
//
// Failures leave a text in the device (its last error text), with the
// phase reached when no more precise text applies:
//   1 system variables (screen)  2 coding (screen)  3 preview
//   4 printer settings size      5 printer settings  6 coding (card printer)
#include <cups/cups.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "gui_app.h"
#include "library_state.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace {

constexpr char kDocumentName[] = "Trevalt ticketing system";
constexpr int32_t kPrintSettleMs = 1500;
constexpr int kUnitsPerInch = 200;
constexpr int32_t kDefaultWindowExt = 100;
// What the system reports for a printer that is not there (any more): the
// settings cannot be read.
constexpr int32_t kInvalidPrinterName = 1801;
constexpr int32_t kSettingsReadBase = 20000;

enum Phase : int32_t {
    kPhaseVariables = 1,
    kPhaseCoding = 2,
    kPhasePreview = 3,
    kPhaseSettingsSize = 4,
    kPhaseSettings = 5,
    kPhaseCardCoding = 6,
};

template <typename... Args>
void SetError(CPrinterDriver& d, const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    d.SetLastErrorText(text);
}

// Scales the painter so that the ticket's window extent (100 x -100 when
// not set) is half an inch of the printer: 200 units per inch, y downwards.
void MapTicketUnits(QPainter& painter, const QPaintDevice& device, VxPoint windowExt) {
    const auto extent = [](int32_t v) { return std::abs(v != 0 ? v : kDefaultWindowExt); };
    painter.scale(device.logicalDpiX() / 2.0 / extent(windowExt.x),
                  device.logicalDpiY() / 2.0 / extent(windowExt.y));
}

// The face on a white page in a preview window; needs the host's widgets.
int32_t ShowPreview(CTickObject& ticket) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return VX_E_NO_DIALOG;
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog dialog(&printer);
    dialog.setObjectName("TicketPreview");
    dialog.setWindowTitle(kDocumentName);
    int32_t drawn = 0;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* page) {
        QPainter painter(page);
        const QSize paper = page->pageLayout().paintRectPixels(page->resolution()).size();
        painter.fillRect(QRect(QPoint(0, 0), paper), Qt::white);
        MapTicketUnits(painter, *page, ticket.GetWindowExt());
        drawn = ticket.DrawObjects(painter);
    });
    dialog.exec();
    return drawn < 0 ? VX_E_PICTURE : 0;
}

// The page of one ticket: a PDF file, or a PDF for a print queue.
struct PrintJob {
    QPrinter printer{QPrinter::HighResolution};
    QTemporaryFile spoolFile;
    std::string queue;  // empty for a PDF file
};

// Steps 3 and 4: the printer's settings and the page's orientation.
int32_t PreparePage(const PrinterContext& context, const MASK_HEADER& mask, PrintJob& job,
                    int32_t& phase) {
    phase = kPhaseSettings;
    QPageSize pageSize(QPageSize::A4);
    if (context.kind() == PrinterContext::Kind::Queue) {
        const QPrinterInfo info =
            QPrinterInfo::printerInfo(QString::fromStdString(context.target()));
        if (info.isNull()) return -(kInvalidPrinterName + kSettingsReadBase);
        if (info.defaultPageSize().isValid()) pageSize = info.defaultPageSize();
        job.queue = context.target();
        job.spoolFile.setFileTemplate(QDir::tempPath() + "/vendrix-XXXXXX.pdf");
        if (!job.spoolFile.open()) return -(errno + kSettingsReadBase);
        job.spoolFile.close();
        job.printer.setOutputFileName(job.spoolFile.fileName());
    } else {
        job.printer.setOutputFileName(QString::fromStdString(context.target()));
    }
    job.printer.setOutputFormat(QPrinter::PdfFormat);
    job.printer.setDocName(kDocumentName);
    job.printer.setPageSize(pageSize);
    job.printer.setPageOrientation((mask.flags & kMaskAlongWidth) ? QPageLayout::Portrait
                                                                  : QPageLayout::Landscape);
    return 0;
}

// Step 10: a queue gets the finished PDF as its job.
int32_t Submit(CPrinterDriver& d, PrintJob& job) {
    if (job.queue.empty()) return 0;
    const QByteArray file = QFile::encodeName(job.spoolFile.fileName());
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, job.queue.c_str(), file.constData(), kDocumentName, 0,
                       nullptr) == 0) {
        SetError(d, "EndDoc - Fehler %i", static_cast<int>(cupsLastError()));
        return VX_E_NO_OUTPUT;
    }
    return 0;
}

}  // namespace

int32_t CTickObject::ProducePrnTicket(CPrinterDriver& d) {
    d.SetLastErrorText("");
    int32_t phase = 0;
    int32_t r = 0;
    const auto fail = [&](int32_t result) {
        if (!*d.GetLastErrorText())
            SetError(d, "Allgemeiner Drucker - Fehler %i %i", phase, result);
        return result;
    };
    d.SetProgressParameters({0, coding_ ? 10 : 20, 5000});
    vendrix::EnsureGuiApplication();

    if (PrinterContext::IsScreen(d.GetDeviceName())) {
        phase = kPhaseVariables;
        SetSystemVariables(&ticketTime_);
        phase = kPhaseCoding;
        if (coding_ && (r = CodeCarrier(d)) < 0) return fail(r);
        phase = kPhasePreview;
        r = ShowPreview(*this);
        return r < 0 ? fail(r) : 0;
    }

    const PrinterContext* context = d.GetPrinterDC();
    PrintJob job;
    if (context && context->kind() != PrinterContext::Kind::Screen) {
        r = PreparePage(*context, *GetMaskHeader(selected_), job, phase);
        if (r < 0) return fail(r);
    } else {
        phase = kPhaseSettings;
        return fail(-(kInvalidPrinterName + kSettingsReadBase));
    }

    if (!d.IsWindowsPrinter()) {
        // A card printer: take a card and code it before its face is printed.
        phase = kPhaseCardCoding;
        r = d.TakeCard();
        if (r < 0) return fail(r);
        SetSystemVariables(&ticketTime_);
        if (coding_ && (r = CodeCarrier(d)) < 0) {
            d.EjectCard();
            return fail(r);
        }
        job.printer.setResolution(kUnitsPerInch);
    } else {
        SetSystemVariables(&ticketTime_);
    }

    if (GetAcquired(d) < 0) return fail(VX_E_ABORTED);
    QPainter painter;
    if (!painter.begin(&job.printer)) {
        SetError(d, "StartDoc - Fehler %i", errno);
        return fail(VX_E_NO_OUTPUT);
    }
    if (d.IsWindowsPrinter()) MapTicketUnits(painter, job.printer, GetWindowExt());
    if (DrawObjects(painter) < 0) {
        job.printer.abort();
        painter.end();
        return fail(VX_E_PICTURE);
    }
    if (!painter.end()) {
        SetError(d, "EndDoc - Fehler %i", errno);
        return fail(VX_E_NO_OUTPUT);
    }
    r = Submit(d, job);
    if (r < 0) return fail(r);
    vendrix::State().clock->Sleep(kPrintSettleMs);
    return 0;
}
