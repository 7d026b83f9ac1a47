// TSetNowDlg: a running clock from which the user fixes the moment of the
// here-and-now chart. Fields follow the clock each second until the user
// changes them (the second always follows it); OK keeps the moment shown,
// which the name dialog's "Here And Now" then uses for the rest of the run.
#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zyn {

class TAppState;

// The moment "Here And Now" casts: the one fixed in the dialog, else the
// current time.
QDateTime HereAndNowMoment(const TAppState& state);

class TSetNowDlg : public QDialog {
    Q_OBJECT
public:
    enum TField { fYear, fMonth, fDay, fHour, fMinute, fSecond };

    explicit TSetNowDlg(TAppState& state, QWidget* parent = nullptr);

    // The clock the fields follow (tests give their own).
    void SetClock(std::function<QDateTime()> clock);
    // Refreshes the fields that follow the clock (the timer's work).
    void Tick();
    bool Changed(TField f) const { return changed_[f]; }
    bool Running() const;
    // The moment the fields show (a day beyond the month's end counts as its last day).
    QDateTime Moment() const;
    QLineEdit* Field(TField f) const { return fields_[f]; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Translate();
    void Show(TField f, int value);
    void Limit(TField f);

    TAppState& state_;
    std::function<QDateTime()> clock_;
    std::array<QLineEdit*, 6> fields_{};
    std::array<QLabel*, 6> labels_{};
    std::array<bool, 6> changed_{};
    bool filling_ = false;
    QLabel* explanation_;
    QPushButton *ok_, *cancel_, *help_;
    QTimer* timer_;
};

} // namespace zyn
