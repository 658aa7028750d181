/*
 * Returns the default name at once when the application object is not a QApplication, since no
 * widget dialog can be shown then. Otherwise a non-native save dialog, preselected with that name
 * and its suffix, returns the chosen path.
 */
#include "output_file.h"

#include <QApplication>
#include <QFileDialog>

namespace vendrix {

std::optional<std::string> ChooseOutputFile() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return kOutputFileName;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("outputFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The file is the printer's data of the last ticket: it is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({"RW-510 Files (*.510)", "All Files (*)"});
    dialog.setDefaultSuffix("510");
    dialog.selectFile(kOutputFileName);
    // Cancelling, or accepting with nothing selected, gives none; only the first selected path is
    // used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace vendrix
