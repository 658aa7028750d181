/*
 * Implements a frameless waiting dialog with a message, an optional progress bar and an abort
 * button. setPhase sets the message that setMessage falls back to and decides whether the bar is
 * shown. The abort button sets aborted_ and closes the dialog, and every close emits closed. Each
 * show clears aborted_ and centers the dialog on its owner window.
 */
#include "win_waiting.h"

#include "framed_panel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirandol {

TWinWaiting::TWinWaiting(QWidget* parent) : QDialog(parent) {
    setObjectName("WinWaiting");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    labKarteBitte_ = new QLabel(defaultMessage_, this);
    labKarteBitte_->setObjectName("labKarteBitte");
    labKarteBitte_->setAlignment(Qt::AlignCenter);
    QFont f = labKarteBitte_->font();
    f.setPointSize(f.pointSize() + 4);
    labKarteBitte_->setFont(f);
    pgStatus_ = new QProgressBar(this);
    pgStatus_->setObjectName("pgStatus");
    // Hidden until setPhase makes it visible.
    pgStatus_->hide();
    btnAbort_ = new QPushButton("abbrechen", this);
    btnAbort_->setObjectName("btnAbort");
    connect(btnAbort_, &QPushButton::clicked, this, [this] {
        // aborted_ is set before close(), so receivers of closed() already see it true.
        aborted_ = true;
        close();
    });
    layout->addWidget(labKarteBitte_);
    layout->addWidget(pgStatus_);
    layout->addWidget(btnAbort_, 0, Qt::AlignCenter);
    resize(420, 140);
}

void TWinWaiting::setMessage(const QString& text) {
    // An empty text falls back to the phase message that setPhase stored.
    labKarteBitte_->setText(text.isEmpty() ? defaultMessage_ : text);
}

void TWinWaiting::setPhase(int kind, int steps, const QString& text) {
    defaultMessage_ = text;
    setMessage(text);
    pgStatus_->setValue(0);
    // Hidden only for kind 0 with steps -1; e.g. kind 0 with steps 5 shows the bar with maximum 5,
    // while steps 0 shows it with the previous maximum kept.
    pgStatus_->setVisible(!(kind == 0 && steps == -1));
    if (steps > 0) pgStatus_->setMaximum(steps);
}

void TWinWaiting::showEvent(QShowEvent* event) {
    // Reset on every show, so an abort from an earlier showing does not carry over.
    aborted_ = false;
    if (parentWidget()) {
        // Centered on the owner's top-level window before the base class shows the dialog; without
        // a parent the position is left as it is.
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TWinWaiting::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Emitted after the base handling, for every close, including one from the abort button.
    emit closed();
}

void TWinWaiting::paintEvent(QPaintEvent*) {
    PaintFramedPanel(*this);
}

}  // namespace mirandol
