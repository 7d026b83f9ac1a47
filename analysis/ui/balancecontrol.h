// TElement and TModality: element and modality balance of two charts, one
// panel of bars per person; TElementPicture and TModalityPicture draw them
// into any rectangle for printing.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "analysis/balance.h"
#include "analysis/ui/chartwatch.h"
#include "calc/horoscope.h"

namespace zyn {

class THoroscope;

struct TBalanceLayout {
    QRect panel[2], header[2];
    std::array<std::array<QRect, 4>, 2> bar; // full length, [person][group − 1]
    QRect title;
    std::array<QRect, 4> label;
};
TBalanceLayout LayOutBalance(TBalanceKind kind, const QRect& rect);

struct TBalanceLook {
    QColor color = Qt::white; // modality panels
    bool reverseNames = false;
    std::array<QString, 2> firstName, lastName;
    QString title;
    std::array<QString, 4> labels;
};

void PaintBalance(QPainter& p, const QRect& rect, TBalanceKind kind, const TBalanceScores& scores,
                  const TBalanceLook& look);

class TBalanceGraph;
// Sender, User (1, 2), cType (group 1..4 or 1..3), score (raw, truncated).
using TBarClickEvent = std::function<void(TBalanceGraph&, int, int, int)>;
using TBalanceHitEvent = std::function<void(TBalanceGraph&, Qt::MouseButton, const QPoint&)>;

class TBalancePicture {
public:
    explicit TBalancePicture(const TBalanceGraph& control)
        : control_(control) {}
    void Draw(QPainter& p, const QRect& rect) const;

private:
    const TBalanceGraph& control_;
};

class TBalanceGraph : public QWidget {
public:
    TBalanceGraph(TBalanceKind kind, QWidget* parent);

    TBalanceKind Kind() const { return kind_; }
    THoroscope* Horoscope1() const { return horoscope_[0]; }
    THoroscope* Horoscope2() const { return horoscope_[1]; }
    // A different chart recomputes; recalculations recompute too, and a
    // destroyed chart is let go.
    void SetHoroscope1(THoroscope* chart);
    void SetHoroscope2(THoroscope* chart);
    void CalcBalance();
    const TBalanceScores& Scores() const { return scores_; }

    void SetTitle(const QString& title);
    void SetLabel(int group, const QString& label);
    // Title (1251 elements, 1256 modalities) and group labels from the
    // language's tokens.
    void ApplyTokens(const std::function<std::string(int)>& token);
    QColor Color() const { return look_.color; }
    void SetColor(const QColor& c);
    bool ReverseNames() const { return look_.reverseNames; }
    void SetReverseNames(bool v);
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool v) { opaque_ = v; }

    TBarClickEvent onBarClick;
    TBalanceHitEvent OnMouseHit;

    const TBalancePicture& Picture() const { return picture_; }
    TBalanceLook Look() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TBalanceKind kind_;
    TWatchedPair horoscope_{[this] { CalcBalance(); }};
    TBalanceScores scores_;
    TBalanceLook look_;
    bool opaque_ = true;
    TBalancePicture picture_;
};

class TElement : public TBalanceGraph {
public:
    explicit TElement(QWidget* parent = nullptr)
        : TBalanceGraph(TBalanceKind::Element, parent) {}
};
class TModality : public TBalanceGraph {
public:
    explicit TModality(QWidget* parent = nullptr)
        : TBalanceGraph(TBalanceKind::Modality, parent) {}
};
using TElementPicture = TBalancePicture;
using TModalityPicture = TBalancePicture;

} // namespace zyn
