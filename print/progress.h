// The progress window of a print job: the page being printed, the chapter,
// and Cancel. The job runs on the interface thread and lets the window (and
// the main window behind it) repaint at every cancellation check.
#pragma once

#include "print/printer.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace zyn::print {

class TPrintProgress : public QDialog {
public:
    explicit TPrintProgress(QWidget* parent = nullptr);

    // Shows the window, attaches it to the engine (status line, Cancel) for
    // the job and detaches it afterwards.
    template <class Job>
    auto Run(TZynPrinter& engine, Job&& job) {
        Attach(engine);
        struct Detach {
            TPrintProgress& w;
            TZynPrinter& e;
            ~Detach() { w.Detach(e); }
        } detach{*this, engine};
        return job();
    }

    bool CancelRequested() const { return cancel_; }
    QString StatusText() const;
    // Every status line the current (or last) job has shown, in order.
    const QStringList& ShownStatuses() const { return shown_; }
    // The printer line ("Printer: " and its name) and the message shown when
    // the job is cancelled, in the interface language.
    void SetPrinterLine(const QString& text);
    QString PrinterLine() const;
    void SetCancelledText(const QString& text) { cancelledText_ = text; }
    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    void reject() override; // Escape and the close button cancel the job
    void closeEvent(QCloseEvent* event) override;

private:
    void Attach(TZynPrinter& engine);
    void Detach(TZynPrinter& engine);
    void Cancel();
    QLabel* status_;
    QLabel* printer_;
    QPushButton* cancelButton_;
    QStringList shown_;
    QString cancelledText_ = QStringLiteral("Printing cancelled.");
    bool cancel_ = false;
    bool running_ = false;
};

} // namespace zyn::print
