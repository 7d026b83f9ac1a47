/*
 * Connects the progress window to a printer engine for the length of one job. Attach replaces the
 * engine's status callback and cancellation check with ones that update the status label and pump
 * interface events. Detach clears both and hides the window. While a job runs, Cancel, Escape and
 * the close button all set the same flag, which the check returns. Once the flag is set, later
 * status texts are dropped so the cancel message stays on screen.
 */
#include "print/progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyn::print {

TPrintProgress::TPrintProgress(QWidget* parent)
    : QDialog(parent)
    , status_(new QLabel(this))
    , printer_(new QLabel(this))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(this);
    status_->setMinimumWidth(320);
    layout->addWidget(status_);
    layout->addWidget(printer_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });
}

QString TPrintProgress::StatusText() const { return status_->text(); }

void TPrintProgress::SetPrinterLine(const QString& text) { printer_->setText(text); }

QString TPrintProgress::PrinterLine() const { return printer_->text(); }

// The job stops at its next check; the window says so at once.
void TPrintProgress::Cancel() {
    // A second press returns early, so within one job the message is set and the beep sounds only
    // once.
    if (cancel_) return;
    cancel_ = true;
    status_->setText(cancelledText_);
    cancelButton_->setEnabled(false);
    QApplication::beep();
}

void TPrintProgress::reject() {
    if (running_)
        Cancel();
    else
        QDialog::reject();
}

void TPrintProgress::closeEvent(QCloseEvent* event) {
    if (running_) {
        Cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Resets the flag, the button and the recorded statuses so a window used again starts clean; the
// final processEvents lets the window paint before the job's first page.
void TPrintProgress::Attach(TZynPrinter& engine) {
    cancel_ = false;
    running_ = true;
    cancelButton_->setEnabled(true);
    status_->clear();
    shown_.clear();
    engine.onStatus = [this](const QString& text) {
        if (cancel_) return; // the cancel message stays
        // Only a changed text is recorded and repainted, so ShownStatuses holds no back-to-back
        // duplicates; repaint draws at once because the job runs on the interface thread.
        if (status_->text() != text) {
            shown_.append(text);
            status_->setText(text);
            status_->repaint();
        }
    };
    engine.SetCancelCheck([this] {
        QCoreApplication::processEvents();
        return cancel_;
    });
    show();
    QCoreApplication::processEvents();
}

// After this, reject and closeEvent act as a normal dialog again; cancel_ is kept, so
// CancelRequested still reports on the finished job.
void TPrintProgress::Detach(TZynPrinter& engine) {
    running_ = false;
    engine.onStatus = nullptr;
    engine.SetCancelCheck(nullptr);
    hide();
}

} // namespace zyn::print
