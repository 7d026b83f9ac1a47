// TCompatibility: the compatibility graph of two linked charts, one panel of
// seven need bars per person and the pair's overall harmony and tension bars;
// TComPatablePicture draws it into any rectangle for printing.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "analysis/compatibility.h"
#include "analysis/ui/chartwatch.h"
#include "calc/horoscope.h"

namespace zyn {

class THoroscope;

// Where everything lies for a rectangle.
struct TCompatibilityLayout {
    QRect panel[2], header[2];
    // [person][display position 1..7 at index 0..6]
    std::array<std::array<QRect, 7>, 2> harmonyStripe, tensionStripe;
    std::array<QRect, 7> labelButton;
    std::array<std::array<QRect, 7>, 2> symbolButton;
    std::array<int, 2> symbolX{};         // centre x of each person's symbols
    QRect overallHarmony, overallTension; // full length
    int overallFull = 0;
    double unitU = 0, unitV = 0;
};
TCompatibilityLayout LayOutCompatibility(const QRect& rect);

// What a drawing shows besides the scores.
struct TCompatibilityLook {
    QColor color = Qt::white; // panel fill
    bool reverseNames = false;
    bool forPrinting = false;
    std::array<QString, 2> firstName, lastName;
    std::array<std::array<QString, 2>, 7> labels; // by display position
    QString harmonyCaption = QStringLiteral("Harmony"), tensionCaption = QStringLiteral("Tension");
    int openedPerson = 0, openedBar = 0; // person 1..2 and display position 1..7; 0 none
    int markedPerson = 0, markedSymbol = 0;
};

// The one painter of the graph, for screen and paper alike.
void PaintCompatibility(QPainter& p, const QRect& rect, const TCompatibilityScores& scores,
                        const TCompatibilityLook& look);

class TCompatibility;

// Sender, UserNum (1, 2), BarNum (display position, 0 for the overall bars),
// SecNum (1 harmony, 2 tension, 0 none), Portion, the mouse point.
using TBarHitEvent =
    std::function<void(TCompatibility&, int, int, int, const QString&, const QPoint&)>;
using TCompatibilityMousehit = std::function<void(TCompatibility&, Qt::MouseButton, const QPoint&)>;

class TComPatablePicture {
public:
    explicit TComPatablePicture(const TCompatibility& control)
        : control_(control) {}
    // Lays the graph out for `rect` and draws it there with no bar opened.
    void Draw(QPainter& p, const QRect& rect) const;

private:
    const TCompatibility& control_;
};

class TCompatibility : public QWidget {
public:
    explicit TCompatibility(QWidget* parent = nullptr);

    THoroscope* Horoscope1() const { return horoscope_[0]; }
    THoroscope* Horoscope2() const { return horoscope_[1]; }
    // A different chart recomputes. The control watches its charts: each
    // recalculation recomputes, and a destroyed chart is let go.
    void SetHoroscope1(THoroscope* chart);
    void SetHoroscope2(THoroscope* chart);
    void SetOrbLevels(const TOrbLevels& levels) { levels_ = levels; }
    const TOrbLevels& OrbLevels() const { return levels_; }
    void CalcScores();
    const TCompatibilityScores& Scores() const { return scores_; }

    // Label lines of display position 1..7 and the overall captions.
    void SetLabel(int displayPos, const QString& line1, const QString& line2);
    void SetOverallCaptions(const QString& harmony, const QString& tension);
    // All texts from the language's tokens: labels 1371..1384 (two per row in
    // scoring order), overall captions 1278 and 1279.
    void ApplyTokens(const std::function<std::string(int)>& token);

    QColor Color() const { return look_.color; }
    void SetColor(const QColor& c);
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool v) { opaque_ = v; }
    bool ReverseNames() const { return look_.reverseNames; }
    void SetReverseNames(bool v);
    bool ForPrinting() const { return look_.forPrinting; }
    void SetForPrinting(bool v);

    TBarHitEvent onBarClick;
    TCompatibilityMousehit OnMouseHit;

    // The bar shown opened (person 1..2, display position 1..7; 0 none) and
    // the marked symbol button.
    int OpenedPerson() const { return look_.openedPerson; }
    int OpenedBar() const { return look_.openedBar; }
    int MarkedPerson() const { return look_.markedPerson; }
    int MarkedSymbol() const { return look_.markedSymbol; }
    // Shows every bar closed and no symbol marked (a click has been answered).
    void CloseBar();

    const TComPatablePicture& Picture() const { return picture_; }
    // The look with the names of the current charts.
    TCompatibilityLook Look() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Hit {
        int user = 0, bar = 0, sec = 0;
        QString portion;
    };
    Hit HitAt(const QPoint& pos, const TCompatibilityLayout& l) const;

    TWatchedPair horoscope_{[this] { CalcScores(); }};
    TOrbLevels levels_;
    TCompatibilityScores scores_;
    TCompatibilityLook look_;
    bool opaque_ = true;
    TComPatablePicture picture_;
};

} // namespace zyn
