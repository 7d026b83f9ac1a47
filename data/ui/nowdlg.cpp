/*
 * Implements the dialog that fixes the moment of the here-and-now chart, together with the
 * function that reads that moment. Six line edits show year through second; a one-second timer
 * calls Tick, which rewrites every field the user has not edited, and each showing clears the edit
 * marks and refills all six. Leaving a field clamps it into its range with a beep. OK clamps all
 * fields, builds the moment with Moment and stores it as a property of the program state, where
 * HereAndNowMoment finds it. The timer runs only while the dialog is shown and active.
 */
#include "data/ui/nowdlg.h"

#include "data/ui/dialogplace.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/helpwin.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace zyn {
namespace {

// The moment kept by OK, as a property of the program state.
constexpr const char* kFixedNow = "zynFixedNow";

// One entry per TField in enum order: field width in digits, allowed range and the label's
// language token.
struct FieldDef {
    const char* name;
    int digits;
    int low, high;
    int token;
};
constexpr FieldDef kFields[] = {
    {"Year", 4, 1980, 2099, 1718}, {"Month", 2, 1, 12, 1719},  {"Day", 2, 1, 31, 1720},
    {"Hour", 2, 0, 23, 1721},      {"Minute", 2, 0, 59, 1722}, {"Second", 2, 0, 59, 1723},
};

// Picks one component of a time by field index; any index past fMinute gives the second.
int Part(const QDateTime& t, int f) {
    switch (f) {
    case TSetNowDlg::fYear:
        return t.date().year();
    case TSetNowDlg::fMonth:
        return t.date().month();
    case TSetNowDlg::fDay:
        return t.date().day();
    case TSetNowDlg::fHour:
        return t.time().hour();
    case TSetNowDlg::fMinute:
        return t.time().minute();
    default:
        return t.time().second();
    }
}

} // namespace

// Until OK has stored a moment the property is invalid, and the current time is used, so the chart
// follows the clock.
QDateTime HereAndNowMoment(const TAppState& state) {
    const QVariant fixed = state.property(kFixedNow);
    return fixed.isValid() ? fixed.toDateTime() : QDateTime::currentDateTime();
}

TSetNowDlg::TSetNowDlg(TAppState& state, QWidget* parent)
    : QDialog(parent)
    , state_(state)
    , clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("SetNowDlg"));
    setModal(true);
    auto* grid = new QGridLayout;
    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int f = 0; f < 6; ++f) {
        const FieldDef& d = kFields[f];
        auto* label = new QLabel(this);
        label->setProperty(kTokenProperty, d.token);
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(d.name));
        field->setMaxLength(d.digits);
        // One validator, owned by the dialog, serves all six fields; it admits digits only, and an
        // empty text as well.
        field->setValidator(digits);
        // Room for the digits plus two more zero widths and 12 pixels, e.g. the year field gets
        // six zero widths plus 12.
        field->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (d.digits + 2) +
                             12);
        // The filter sees each field lose focus, which eventFilter turns into Limit.
        field->installEventFilter(this);
        label->setBuddy(field);
        grid->addWidget(label, 0, f);
        grid->addWidget(field, 1, f);
        labels_[static_cast<std::size_t>(f)] = label;
        fields_[static_cast<std::size_t>(f)] = field;
        // The second field never gets an edit mark, so Tick keeps overwriting it even after the
        // user types into it.
        if (f != fSecond)
            connect(field, &QLineEdit::textEdited, this,
                    [this, f] { changed_[static_cast<std::size_t>(f)] = true; });
    }
    explanation_ = new QLabel(this);
    explanation_->setProperty(kTokenProperty, 620);
    explanation_->setWordWrap(true);
    auto button = [this](const char* name, int token) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty(kTokenProperty, token);
        // No auto-default, so Enter triggers only OK, the one default button.
        b->setAutoDefault(false);
        return b;
    };
    ok_ = button("OK", 1038);
    ok_->setDefault(true);
    cancel_ = button("Cancel", 1037);
    help_ = button("Help", 1724);
    setProperty(help::kContextProperty, help::kNowDialog);
    ConnectHelpButton(*help_, state_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(explanation_);
    layout->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TSetNowDlg::Tick);
    connect(ok_, &QPushButton::clicked, this, &TSetNowDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&state_, &TAppState::languageChanged, this, &TSetNowDlg::Translate);
    Translate();
    // The fields are filled once here; showEvent fills them again on every showing.
    for (int f = 0; f < 6; ++f) Show(static_cast<TField>(f), Part(clock_(), f));
    adjustSize();
    setMinimumWidth(420);
    KeepDialogPlace(*this, state_, QStringLiteral("SetNowDlg"));
}

void TSetNowDlg::Translate() {
    ApplyTokens(this, state_.Language());
    QString title = QString::fromStdString(state_.Language().Token(1717));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Define Now") : title);
}

void TSetNowDlg::SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

bool TSetNowDlg::Running() const { return timer_->isActive(); }

void TSetNowDlg::Show(TField f, int value) {
    filling_ = true;
    // Zero-padded to the field's digit count, e.g. 7 in the month field shows as "07".
    fields_[f]->setText(QStringLiteral("%1").arg(value, kFields[f].digits, 10, QLatin1Char('0')));
    filling_ = false;
}

void TSetNowDlg::Tick() {
    const QDateTime now = clock_();
    for (int f = 0; f < 6; ++f) {
        // Edited fields keep the user's text; the others take the new clock value.
        if (changed_[static_cast<std::size_t>(f)]) continue;
        Show(static_cast<TField>(f), Part(now, f));
    }
}

void TSetNowDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each showing forgets earlier edits, so every field follows the clock again.
    changed_ = {};
    const QDateTime now = clock_();
    for (int f = 0; f < 6; ++f) Show(static_cast<TField>(f), Part(now, f));
    // The timer starts with each showing; hideEvent stops it.
    timer_->start();
    ok_->setFocus();
}

void TSetNowDlg::hideEvent(QHideEvent* e) {
    timer_->stop();
    QDialog::hideEvent(e);
}

void TSetNowDlg::changeEvent(QEvent* e) {
    // The clock runs only while the dialog is the active window.
    if (e->type() == QEvent::ActivationChange && isVisible()) {
        // Activation changes while hidden are ignored, so hiding keeps the timer stopped.
        if (isActiveWindow())
            timer_->start();
        else
            timer_->stop();
    }
    QDialog::changeEvent(e);
}

void TSetNowDlg::Limit(TField f) {
    const FieldDef& d = kFields[f];
    bool ok = false;
    const int value = fields_[f]->text().toInt(&ok);
    // A text that is not a number, such as an empty field, counts as 0 and is raised to the low
    // end: an empty year becomes 1980 and a month of 13 becomes 12, and both cases beep.
    const int limited = std::clamp(ok ? value : 0, d.low, d.high);
    if (!ok || limited != value) QApplication::beep();
    Show(f, limited);
}

bool TSetNowDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut)
        for (int f = 0; f < 6; ++f)
            if (watched == fields_[static_cast<std::size_t>(f)]) Limit(static_cast<TField>(f));
    // The event is passed on, so the field still loses focus as usual.
    return QDialog::eventFilter(watched, e);
}

QDateTime TSetNowDlg::Moment() const {
    auto value = [this](TField f) {
        // Reads without beeping; an unreadable text gives 0 from toInt and is clamped up to the
        // field's low end.
        return std::clamp(fields_[f]->text().toInt(), kFields[f].low, kFields[f].high);
    };
    const int year = value(fYear), month = value(fMonth);
    // A day past the month's end becomes its last day, e.g. 31 in a non-leap February gives 28.
    const int day = std::min(value(fDay), QDate(year, month, 1).daysInMonth());
    return QDateTime(QDate(year, month, day), QTime(value(fHour), value(fMinute), value(fSecond)));
}

void TSetNowDlg::accept() {
    // Clamping first makes the stored moment match what the fields show, with a beep for each
    // out-of-range field.
    for (int f = 0; f < 6; ++f) Limit(static_cast<TField>(f));
    // A dynamic property of the program state, so it stays until the program ends or another OK
    // replaces it.
    state_.setProperty(kFixedNow, Moment());
    QDialog::accept();
}

} // namespace zyn
