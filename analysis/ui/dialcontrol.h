// TDDial: a degree dial of two linked charts (spans 30°, 60°, 90°);
// TDDialPicture draws it into any rectangle for printing.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "analysis/dial.h"
#include "calc/horoscope.h"

namespace zyn {

class THoroscope;

struct TDialLook {
    QColor color = Qt::white;
    bool opaque = false;
    QString title;                  // of the current span
    std::array<QString, 2> caption; // before each person's first name
    std::array<QString, 2> firstName;
    // Person 1's chart is active and computed now: only then are the title
    // and the symbols drawn (positions kept from before are not).
    bool chartComputed = false;
    // The frame starts below the title instead of on the title's middle
    // (printed dials, whose title must not be struck through).
    bool frameBelowTitle = false;
};

// Draws the dial laid out for `rect` (the layout rectangle itself).
void PaintDial(QPainter& p, const QRect& rect, const TDialPositions& dial, const TDialLook& look);

class TDDial;

class TDDialPicture {
public:
    explicit TDDialPicture(const TDDial& control)
        : control_(control) {}
    void Draw(QPainter& p, const QRect& rect) const;

private:
    const TDDial& control_;
};

class TDDial : public QWidget {
public:
    explicit TDDial(QWidget* parent = nullptr);

    // Person 1; person 2 is the chart linked to it. A different chart
    // recomputes; so does a recalculation of either chart, and a destroyed
    // chart is let go.
    THoroscope* Horoscope() const { return horoscope_; }
    void SetHoroscope(THoroscope* chart);
    // 30, 60 or 90 (anything else is ignored); a new value recomputes.
    int Angle() const { return positions_.spanDeg; }
    void SetAngle(int spanDeg);
    // Reads the charts again (an owner calls it after they recalculated).
    void Recompute();
    const TDialPositions& Positions() const { return positions_; }

    // Titles of the 30°, 60° and 90° dials, and the captions before person
    // 1's and person 2's first names; empty until the holder fills them.
    void SetTitles(const std::array<QString, 3>& titles, const QString& caption1,
                   const QString& caption2);
    // The titles (1001..1003) and captions (1004, 1005) from the language's tokens.
    void ApplyTokens(const std::function<std::string(int)>& token);
    bool OffScreen() const { return offScreen_; }
    void SetOffScreen(bool v);
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool v);

    std::function<void(TDDial&)> OnChange;

    const TDDialPicture& Picture() const { return picture_; }
    TDialLook Look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void WatchPartner();

    THoroscope* horoscope_ = nullptr;
    THoroscope* partner_ = nullptr; // the linked chart watched
    TChartSubscription watch_, watchPartner_;
    TDialPositions positions_;
    std::array<QString, 3> titles_;
    std::array<QString, 2> captions_;
    bool offScreen_ = false;
    bool opaque_ = false;
    TDDialPicture picture_;
};

} // namespace zyn
