// The relationship charts on screen: the composite chart and the Davison
// chart of the partners in chart slots 1 and 2, each as a single wheel with
// its planet, cusp and aspect tables, following both partners' changes.
#pragma once

#include "calc/horoscope.h"
#include "shell/appstate.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace zyn {

class TLanguage;

enum class TRelationshipKind { Composite, Davison };

// The sections these windows register and keep their places under.
inline constexpr const char* kCompositeViewSection = "CompositeView";
inline constexpr const char* kDavisonViewSection = "DavisonView";

// One relationship chart into any painter and rectangle: the wheel (single
// layout, with its aspect lines) on the left, the planet and cusp tables
// above the aspect grid on the right; for a rectangle taller than wide the
// tables go below the wheel. A null or inactive chart draws the empty tables
// and no wheel. The window draws itself with it; print pages may too.
void DrawRelationshipChart(QPainter& p, const QRectF& rect, const THoroscope* chart,
                           const TLanguage& language, bool bw = false);

class TRelationshipWin : public QWidget {
    Q_OBJECT
public:
    TRelationshipWin(TAppState& state, TRelationshipKind kind, QWidget* parent = nullptr);

    TRelationshipKind Kind() const { return kind_; }
    // The relationship chart; inactive while slots 1 and 2 do not both hold
    // a cast person.
    const THoroscope& Chart() const { return chart_; }
    QSize sizeHint() const override { return {900, 560}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Casts the chart again from slots 1 and 2, retitles and repaints.
    void Recast();
    void ApplyTexts();

    TAppState& state_;
    TRelationshipKind kind_;
    THoroscope chart_;
};

// Registers both windows, "CompositeView" and "DavisonView".
void RegisterRelationshipWindows(TWindowRegistry& registry);

} // namespace zyn
