#include "print/progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyn::print {

TPrintProgress::TPrintProgress(QWidget* parent)
    : QDialog(parent)
    , status_(new QLabel(this))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(this);
    status_->setMinimumWidth(320);
    layout->addWidget(status_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel_ = true; });
}

QString TPrintProgress::StatusText() const { return status_->text(); }

void TPrintProgress::reject() {
    if (running_)
        cancel_ = true;
    else
        QDialog::reject();
}

void TPrintProgress::closeEvent(QCloseEvent* event) {
    if (running_) {
        cancel_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TPrintProgress::Attach(TZynPrinter& engine) {
    cancel_ = false;
    running_ = true;
    cancelButton_->setEnabled(true);
    engine.onStatus = [this](const QString& text) {
        if (status_->text() != text) {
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

void TPrintProgress::Detach(TZynPrinter& engine) {
    running_ = false;
    engine.onStatus = nullptr;
    engine.SetCancelCheck(nullptr);
    hide();
}

} // namespace zyn::print
