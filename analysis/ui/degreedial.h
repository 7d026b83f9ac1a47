// TDegreeDial: a child window holding one degree dial of the two partners;
// one window per span (30° contacts, 60° harmony, 90° tension), each
// registered under its own section so the three can be open side by side.
#pragma once

#include <QWidget>

namespace zyn {

class TAppState;
class TDDial;
class TWindowRegistry;

class TDegreeDial : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 46;
    static constexpr int kMinWidth = 550;
    static constexpr int kMinHeight = 250;

    // `spanDeg`: 30, 60 or 90.
    TDegreeDial(TAppState& state, int spanDeg, QWidget* parent = nullptr);

    int Span() const { return span_; }
    TDDial* Dial() const { return dial_; }
    // The caption: token 1022, ": " and the span's title (tokens 1001..1003).
    void ApplyTexts();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TAppState& state_;
    int span_;
    TDDial* dial_;
};

// The section names of the three dial windows.
inline constexpr const char* kDegreeDialSections[3] = {"DegreeDial30", "DegreeDial60",
                                                       "DegreeDial90"};
void RegisterDegreeDials(TWindowRegistry& registry);

} // namespace zyn
