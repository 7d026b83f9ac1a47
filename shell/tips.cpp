/*
 * A modal tip-of-the-day window that draws tips at random from a TipSource and keeps the "do not
 * show" choice through a read/write switch. The constructor builds the widgets, tags each with its
 * language token and translates them. A Prepare call then picks the first tip, NextTip picks the
 * ones after it, and done writes the switch back however the window closes. ShowTipOfDay ties
 * these together and skips the window at start-up when the switch reads off.
 */
#include "shell/tips.h"

#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/messages.h"
#include "shell/tokens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace zyn {

// A given seed fixes the whole sequence of draws. Without one, a single value from the global
// generator seeds it, so runs differ.
TFormTips::TFormTips(TAppState& state, TipSource& tips, TipOfDaySwitch setting, QWidget* parent,
                     std::optional<quint32> seed)
    : QDialog(parent)
    , state_(state)
    , tips_(tips)
    , setting_(std::move(setting))
    , random_(seed ? *seed : QRandomGenerator::global()->generate())
    , heading_(new QLabel(this))
    , text_(new QPlainTextEdit(this))
    , next_(new QPushButton(this))
    , close_(new QPushButton(this))
    , doNotShow_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("FormTips"));
    setModal(true);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading_->setFont(big);
    text_->setReadOnly(true);
    text_->setMinimumSize(380, 140);

    auto* bulb = new QLabel(this);
    bulb->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    bulb->setAlignment(Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addWidget(text_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(bulb);
    body->addLayout(right, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(doNotShow_);
    row->addStretch();
    row->addWidget(next_);
    row->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(row);

    close_->setDefault(true);
    connect(next_, &QPushButton::clicked, this, [this] {
        // The tips come from the database: an error is shown, not thrown
        // into the event loop.
        try {
            NextTip();
        } catch (const std::exception& e) {
            ShowInformation(state_, QString::fromStdString(e.what()));
        }
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    setProperty(kTokenProperty, tok::kTipCaption);
    heading_->setProperty(kTokenProperty, tok::kTipHeading);
    next_->setProperty(kTokenProperty, tok::kNextTip);
    close_->setProperty(kTokenProperty, tok::kCloseTip);
    doNotShow_->setProperty(kTokenProperty, tok::kDoNotShowTip);
    // The built-in texts stay where the language has no token.
    setWindowTitle(tr("Tip of the Day"));
    heading_->setText(tr("Did you know that......"));
    next_->setText(tr("&Next Tip"));
    close_->setText(tr("&Close"));
    doNotShow_->setText(tr(" Do not show this tip next time"));
    // Translating once here lets a language that is already active replace the built-in texts.
    // After that, languageChanged keeps the window current.
    Translate();
    connect(&state_, &TAppState::languageChanged, this, &TFormTips::Translate);
}

void TFormTips::Translate() {
    // With no active language, the tr() texts set in the constructor stay.
    if (state_.Language().Active()) ApplyTokens(this, state_.Language());
}

// Draws a position in 0..n-1. With no tips it returns 0 and leaves the generator alone, so TipAt
// gets position 0, for which an empty source gives empty text.
int TFormTips::Draw(int n) { return n > 0 ? static_cast<int>(random_.bounded(n)) : 0; }

void TFormTips::Show(int index) {
    shown_ = index;
    text_->setPlainText(tips_.TipAt(index));
}

void TFormTips::PrepareAtStartup() {
    count_ = tips_.Count();
    // At start-up the draw is used as a key, not as a position. With keys 1, 3, 7 and r = 3,
    // position 1 is shown; with r = 0 no key matches and shown_ keeps its value.
    const int r = Draw(count_);
    // A key that does not exist leaves the position where it was.
    Show(tips_.IndexOfKey(r).value_or(shown_));
    // The box is ticked when the stored switch reads off; with no reader it stays unticked.
    SetDoNotShowTicked(setting_.read && !setting_.read());
}

void TFormTips::PrepareOnDemand() {
    count_ = tips_.Count();
    Show(Draw(count_));
    SetDoNotShowTicked(setting_.read && !setting_.read());
}

void TFormTips::NextTip() {
    count_ = tips_.Count();
    int r = Draw(count_);
    while (count_ > 2 && r == shown_) r = Draw(count_);
    Show(r);
}

QString TFormTips::ShownText() const { return text_->toPlainText(); }
bool TFormTips::DoNotShowTicked() const { return doNotShow_->isChecked(); }
void TFormTips::SetDoNotShowTicked(bool ticked) { doNotShow_->setChecked(ticked); }

void TFormTips::done(int r) {
    // However the window closes, the switch follows the check box.
    if (setting_.write) {
        try {
            // The switch stores the opposite of the box: ticked means the tips are off. A failing
            // write is reported, and the window still closes.
            setting_.write(!doNotShow_->isChecked());
        } catch (const std::exception& e) {
            ShowInformation(state_, QString::fromStdString(e.what()));
        }
    }
    QDialog::done(r);
}

void ShowTipOfDay(TAppState& state, TipSource& tips, const TipOfDaySwitch& setting, bool atStartup,
                  QWidget* parent) {
    // A switch with no reader counts as on, so the window is shown.
    if (atStartup && setting.read && !setting.read()) return;
    TFormTips window(state, tips, setting, parent);
    if (atStartup)
        window.PrepareAtStartup();
    else
        window.PrepareOnDemand();
    window.exec();
}

} // namespace zyn
