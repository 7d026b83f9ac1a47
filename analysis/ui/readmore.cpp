/*
 * A framed white strip with the caption label stretched to the left and a small down-arrow tool
 * button at the right end. Its clicked signal is emitted from its own mouse presses and from
 * presses on the label, which the bar watches through an event filter. MakeHelpBox builds the
 * matching help box: a read-only, white, scrolling browser in the same 13-pixel font that starts
 * hidden.
 */
#include "analysis/ui/readmore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QToolButton>

namespace zyn {
namespace {

void WhiteOnBlack(QWidget* w) {
    QPalette p = w->palette();
    for (auto role : {QPalette::Window, QPalette::Base}) p.setColor(role, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text}) p.setColor(role, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QFont BarFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

} // namespace

TReadMoreBar::TReadMoreBar(const QString& name, const QString& button, QWidget* parent)
    : QFrame(parent)
    , label_(new QLabel(this))
    , button_(new QToolButton(this)) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    WhiteOnBlack(this);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(6);
    label_->setFont(BarFont());
    // The bar filters the label's events so that a press on the caption text also emits clicked.
    label_->installEventFilter(this);
    button_->setObjectName(button);
    button_->setArrowType(Qt::DownArrow);
    button_->setAutoRaise(true);
    button_->setFixedSize(20, 18);
    row->addWidget(label_, 1);
    row->addWidget(button_);
    setFixedHeight(24);
}

void TReadMoreBar::SetCaption(const QString& text) { label_->setText(text); }
QString TReadMoreBar::Caption() const { return label_->text(); }

// Example: a label hint of 150 and the 20-pixel button give 190. The extra 20 covers the layout's
// margins of 4 and 2 and its 6-pixel spacing, with 8 to spare.
int TReadMoreBar::NeededWidth() const { return label_->sizeHint().width() + button_->width() + 20; }

void TReadMoreBar::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    emit clicked();
}

bool TReadMoreBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::MouseButtonPress) emit clicked();
    // The base result is returned, so the label still receives the press after clicked is emitted.
    return QFrame::eventFilter(watched, event);
}

QTextBrowser* MakeHelpBox(const QString& name, QWidget* parent) {
    auto* box = new QTextBrowser(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setOpenLinks(false);
    // With the scroll bar always shown, the text width does not change when the text grows past
    // the box height.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFont(BarFont());
    WhiteOnBlack(box);
    box->hide();
    return box;
}

} // namespace zyn
