/*
 * Wraps Qt's print preview dialog around a sales report: whenever the preview needs pages it calls
 * the report's Render on the dialog's printer and keeps the returned page count, and an extra
 * toolbar action writes the report to a PDF file the operator chooses. The report is held by
 * reference and rendered again for each preview request.
 */
#include "win_report_preview.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QToolBar>

#include "widget_helpers.h"

namespace mirandol {

namespace {

// Painting a long report takes a while; the operator sees the wait.
template <typename Fn>
auto withWaitCursor(Fn&& work) {
    // Qt stacks override cursors, so this set and restore pair unwinds correctly even inside
    // another wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto result = work();
    QApplication::restoreOverrideCursor();
    return result;
}

}  // namespace

TWinReportPreview::TWinReportPreview(const report::SalesReport& report, QPrinter* printer,
                                     QWidget* parent)
    : QPrintPreviewDialog(printer, parent), report_(report) {
    setObjectName("WinReportPreview");
    setWindowTitle(report::SalesReport::kDocumentName);
    printer->setDocName(report::SalesReport::kDocumentName);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TWinReportPreview::paint);
    // The preview's own toolbar is looked up as a child; if none is found the PDF action is not
    // added.
    if (auto* tools = findChild<QToolBar*>()) {
        tools->addSeparator();
        auto* save = tools->addAction("Als PDF speichern", this, &TWinReportPreview::saveAsPdf);
        save->setObjectName("actSavePdf");
    }
    resize(1100, 800);
}

void TWinReportPreview::paint(QPrinter* printer) {
    // Runs on each paintRequested from the preview; Render's return value becomes pagesShown.
    pagesShown_ = withWaitCursor([&] { return report_.Render(*printer); });
}

void TWinReportPreview::saveAsPdf() {
    QFileDialog chooser(this, "Als PDF speichern", QString(), "PDF-Dateien (*.pdf)");
    chooser.setObjectName("dlgSavePdf");
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setDefaultSuffix("pdf");
    // Qt's own file dialog instead of the system one, so it is a QFileDialog window that carries
    // the object name above.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.selectFile("Verkaufsreport.pdf");
    // Cancel, or no file chosen, writes nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    const std::string file = s(chooser.selectedFiles().first());
    std::string error;
    // A return of 0 counts as failure, and the message shows the text RenderPdf put into error.
    if (withWaitCursor([&] { return report_.RenderPdf(file, error); }) == 0)
        QMessageBox::critical(this, windowTitle(), q(error));
}

}  // namespace mirandol
