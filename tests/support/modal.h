// Acting on a modal window that the code under test opens and runs in its own
// event loop. The watch polls from the event loop until such a window is
// shown, so neither the order in which events arrive nor the machine's load
// decides whether it is found. A watch ends when it has acted, when it is
// destroyed (a window that never opens leaves nothing behind to act on a
// later one) or after a generous bound, when it records a test failure.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace zyn::test {

class ModalWatch {
public:
    using Act = std::function<void(QWidget&)>;
    // Picks the window to act on; by default any visible modal window.
    using Pick = std::function<bool(QWidget&)>;

    explicit ModalWatch(Act act, Pick pick = {})
        : timer_(std::make_unique<QTimer>()) {
        since_.start();
        timer_->setInterval(10);
        QObject::connect(timer_.get(), &QTimer::timeout,
                         [this, act = std::move(act), pick = std::move(pick)] {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (!modal || !modal->isVisible() || (pick && !pick(*modal))) {
                                 if (since_.elapsed() > kBoundMs) {
                                     timer_->stop();
                                     ADD_FAILURE() << "no modal window appeared";
                                 }
                                 return;
                             }
                             timer_->stop();
                             acted_ = true;
                             act(*modal);
                         });
        timer_->start();
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool Acted() const { return acted_; }

private:
    static constexpr qint64 kBoundMs = 60'000;
    std::unique_ptr<QTimer> timer_;
    QElapsedTimer since_;
    bool acted_ = false;
};

// Runs `call` (which opens a modal window) while `act` waits for that window;
// returns what `call` returns.
template <class Call>
auto WithModal(ModalWatch::Act act, Call&& call) {
    ModalWatch watch(std::move(act));
    return std::forward<Call>(call)();
}

// Runs `act` on `w` once it is shown, for a window the test creates itself
// and hands to the code that runs it; the watch lives and dies with `w`.
inline void WhenShown(QWidget* w, std::function<void()> act) {
    auto* timer = new QTimer(w);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [w, timer, act = std::move(act)] {
        if (!w->isVisible()) return;
        timer->stop();
        act();
    });
    timer->start();
}

// Presses `key` on the modal window.
inline ModalWatch::Act PressKey(int key) {
    return [key](QWidget& w) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
    };
}

// Clicks the visible button of the modal window whose text is `text`.
inline ModalWatch::Act ClickButton(QString text) {
    return [text = std::move(text)](QWidget& w) {
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == text) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
        w.close();
    };
}

// Chooses, in the orb definition dialog, the first set other than `current`
// (its name goes to `chosen`) and confirms with OK.
inline ModalWatch::Act ChooseAnotherOrbSet(const QString& current, QString& chosen) {
    return [&current, &chosen](QWidget& orbs) {
        if (auto* sets = orbs.findChild<QListWidget*>(QStringLiteral("Sets")))
            for (int row = 0; row < sets->count() && chosen.isEmpty(); ++row)
                if (sets->item(row)->text() != current) {
                    sets->setCurrentRow(row);
                    chosen = sets->item(row)->text();
                }
        QTest::mouseClick(orbs.findChild<QAbstractButton*>(QStringLiteral("OK")), Qt::LeftButton);
    };
}

} // namespace zyn::test
