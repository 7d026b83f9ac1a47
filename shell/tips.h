// The tip of the day: a window that shows one tip of the active language and
// moves to another at random.
#pragma once

#include <QDialog>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zyn {

class TAppState;

// The tips of the active language in key order.
class TipSource {
public:
    virtual ~TipSource() = default;
    virtual int Count() = 0;
    // Position (0-based) of the tip whose key equals `key`; nothing when none.
    virtual std::optional<int> IndexOfKey(int key) = 0;
    // Text of the tip at a position; empty outside 0..Count()-1.
    virtual QString TipAt(int index) = 0;
};

// Where the "TipOfDay" switch lives (section "System" of the user's settings
// file).
struct TipOfDaySwitch {
    std::function<bool()> read;      // default true when absent
    std::function<void(bool)> write; // may throw; the caller reports it
};

class TFormTips : public QDialog {
    Q_OBJECT
public:
    // `seed` makes the draws repeatable (tests); without it they are random.
    TFormTips(TAppState& state, TipSource& tips, TipOfDaySwitch setting, QWidget* parent = nullptr,
              std::optional<quint32> seed = std::nullopt);

    // Chooses a tip as at start-up (by key) or on demand (by position) and
    // shows it. The check box shows the stored switch.
    void PrepareAtStartup();
    void PrepareOnDemand();
    // "&Next Tip": another tip at random; with three or more tips never the
    // one shown now.
    void NextTip();

    int ShownIndex() const { return shown_; }
    QString ShownText() const;
    bool DoNotShowTicked() const;
    void SetDoNotShowTicked(bool ticked);
    // Applies the window's tokens.
    void Translate();

    QPushButton* NextButton() const { return next_; }
    QPushButton* CloseButton() const { return close_; }

protected:
    void done(int r) override;

private:
    int Draw(int n);
    void Show(int index);

    TAppState& state_;
    TipSource& tips_;
    TipOfDaySwitch setting_;
    QRandomGenerator random_;
    int count_ = 0;
    int shown_ = 0; // position of the tip on screen
    QLabel* heading_;
    QPlainTextEdit* text_;
    QPushButton* next_;
    QPushButton* close_;
    QCheckBox* doNotShow_;
};

// Shows the tip window modally: at start-up only when the switch is on; on
// demand always. Reports a switch that cannot be written with ShowInformation.
void ShowTipOfDay(TAppState& state, TipSource& tips, const TipOfDaySwitch& setting, bool atStartup,
                  QWidget* parent);

} // namespace zyn
