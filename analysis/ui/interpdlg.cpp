/*
 * A modal dialog with a keyword row, a sunken line, a light-yellow text area and a fixed-width
 * right column holding a vertical 0..100 meter. Callers fill it through the setters. The keyword
 * row and line are shown or hidden only in showEvent, so SetKeyword and SetKeywordWanted must be
 * called before the dialog is shown. The constructor copies the help context of the nearest
 * ancestor that has one, and sizes and centres itself on the main window.
 */
#include "analysis/ui/interpdlg.h"

#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace zyn {
namespace {

const QColor kLightYellow(255, 255, 215);
constexpr int kMeterPanelWidth = 40;

// Base colours line edits and text browsers and Window colours plain widgets and frames. Auto-fill
// makes plain widgets actually paint that colour.
void Paint(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

TfrmInterp::TfrmInterp(TAppState& state, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmInterp"));
    setModal(true);
    setProperty(kTokenProperty, kCaptionToken);
    setWindowTitle(TokenOr(state.Language(), kCaptionToken, QStringLiteral("Interpretation")));
    // F1 in the dialog opens the help of the page that opened it.
    for (const QWidget* w = parent; w != nullptr; w = w->parentWidget())
        if (const QVariant context = w->property("zynHelpContext"); context.isValid()) {
            setProperty("zynHelpContext", context);
            break;
        }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    panel3_ = new QWidget(this);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    auto* row = new QHBoxLayout(panel3_);
    row->setContentsMargins(6, 6, 10, 6);
    row->setSpacing(4);
    label3_ = new QLabel(panel3_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setProperty(kTokenProperty, kKeywordToken);
    label3_->setText(TokenOr(state.Language(), kKeywordToken, QStringLiteral("KeyWord:")));
    label3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit3_ = new QLineEdit(panel3_);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    edit3_->setReadOnly(true);
    Paint(edit3_, kLightYellow);
    row->addWidget(label3_);
    row->addWidget(edit3_, 1);
    outer->addWidget(panel3_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(2);
    line->setFixedHeight(2);
    line->setObjectName(QStringLiteral("Bevel1"));
    outer->addWidget(line);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    panel1_ = new QFrame(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFrameShape(QFrame::Panel);
    panel1_->setFrameShadow(QFrame::Sunken);
    Paint(panel1_, kLightYellow);
    auto* textLayout = new QVBoxLayout(panel1_);
    textLayout->setContentsMargins(6, 6, 6, 6);
    memo2_ = new QTextBrowser(panel1_);
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo2_->setReadOnly(true);
    memo2_->setFrameShape(QFrame::NoFrame);
    memo2_->setOpenLinks(false);
    Paint(memo2_, kLightYellow);
    textLayout->addWidget(memo2_);
    body->addWidget(panel1_, 1);

    panel6_ = new QWidget(this);
    panel6_->setObjectName(QStringLiteral("Panel6"));
    panel6_->setFixedWidth(kMeterPanelWidth);
    auto* column = new QVBoxLayout(panel6_);
    column->setContentsMargins(0, 0, 0, 0);
    panel4_ = new QWidget(panel6_);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    column->addWidget(panel4_);
    // The meter 4 pixels from the panel's right edge, 3 from its top, the
    // panel's height less 10 high.
    auto* meterLayout = new QHBoxLayout(panel4_);
    meterLayout->setContentsMargins(0, 3, 4, 7);
    meter_ = new QProgressBar(panel4_);
    meter_->setObjectName(QStringLiteral("AspectMeter1"));
    meter_->setOrientation(Qt::Vertical);
    meter_->setRange(0, 100);
    meter_->setTextVisible(false);
    meter_->setFixedWidth(16);
    // The stretch pushes the 16-pixel meter to the right of the 40-pixel column, against the
    // 4-pixel right margin.
    meterLayout->addStretch(1);
    meterLayout->addWidget(meter_);
    body->addWidget(panel6_);
    outer->addLayout(body, 1);

    // 80 % of the main window's client area, less its docked button bar.
    QWidget* frame = parent ? parent->window() : nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(frame)) {
        // Without a central widget, the main window's own size is used.
        int height = main->centralWidget() ? main->centralWidget()->height() : main->height();
        height = height * 8 / 10;
        if (const QWidget* bar = main->findChild<QWidget*>(QStringLiteral("DocPanel1"));
            bar && bar->isVisible())
            height -= bar->height();
        const int width =
            (main->centralWidget() ? main->centralWidget()->width() : main->width()) * 8 / 10;
        resize(std::max(width, 360), std::max(height, 240));
        // A top-level window's geometry is in screen coordinates, so this puts the dialog's centre
        // on the main window's centre.
        move(main->geometry().center() - rect().center());
    } else {
        // Used when there is no parent or its window is not a QMainWindow; the dialog is not moved
        // then.
        resize(560, 400);
    }
}

void TfrmInterp::SetKeyword(const QString& text) { edit3_->setText(text); }
QString TfrmInterp::Keyword() const { return edit3_->text(); }
void TfrmInterp::SetText(const QString& text) { memo2_->setPlainText(text); }
QString TfrmInterp::Text() const { return memo2_->toPlainText(); }

bool TfrmInterp::KeywordRowShown() const { return keywordWanted_ && !edit3_->text().isEmpty(); }

void TfrmInterp::SetMeterVisible(bool on) {
    meterVisible_ = on;
    // All three are hidden so the whole right column collapses and the text panel takes the full
    // width.
    meter_->setVisible(on);
    panel4_->setVisible(on);
    panel6_->setVisible(on);
}

bool TfrmInterp::MeterVisible() const { return meterVisible_; }

void TfrmInterp::SetMeterValue(int value) {
    // Example: 130 is stored and shown as 100, and −5 as 0. MeterValue returns the clamped value.
    meterValue_ = std::clamp(value, 0, 100);
    meter_->setValue(meterValue_);
}

void TfrmInterp::showEvent(QShowEvent* event) {
    // Evaluated only here, so later changes to the keyword or keywordWanted_ take effect at the
    // next show.
    panel3_->setVisible(KeywordRowShown());
    findChild<QFrame*>(QStringLiteral("Bevel1"))->setVisible(KeywordRowShown());
    QDialog::showEvent(event);
}

} // namespace zyn
