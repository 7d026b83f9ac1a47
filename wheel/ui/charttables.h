// The chart tables: planet positions, house cusps, the aspect grid and the
// symbol explanation. Each draws into its paint area in the symbol font; all
// but the symbol explanation have one tab per loaded person.
#pragma once

#include "shell/appstate.h"

#include <QWidget>

class QTabBar;
class QMenu;

namespace zyn {

class TChartTableWin : public QWidget {
    Q_OBJECT
public:
    QTabBar* Tabs() const { return tabs_; }
    // The chart slot of the selected tab; 0 for the inter-chart tab or none.
    int ShownSlot() const;
    bool InterChartShown() const;
    // The paint area above the tabs.
    QRect PaintArea() const;
    // Tabs and caption again from the charts and the language.
    void Refresh();
    QSize sizeHint() const override { return preferredSize_; }

protected:
    TChartTableWin(TAppState& state, const char* section, bool withTabs, bool interChartTab,
                   QSize preferredSize, QWidget* parent);
    virtual QString Caption() const = 0;
    virtual void PaintTable(QPainter& p, const QRect& area) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    TAppState& State() const { return state_; }

private:
    void RebuildTabs();

    TAppState& state_;
    QTabBar* tabs_ = nullptr;
    bool interChartTab_;
    QSize preferredSize_;
};

class TPlanetsWin : public TChartTableWin {
    Q_OBJECT
public:
    explicit TPlanetsWin(TAppState& state, QWidget* parent = nullptr);

protected:
    QString Caption() const override;
    void PaintTable(QPainter& p, const QRect& area) override;
};

class TWinCPos : public TChartTableWin {
    Q_OBJECT
public:
    explicit TWinCPos(TAppState& state, QWidget* parent = nullptr);

protected:
    QString Caption() const override;
    void PaintTable(QPainter& p, const QRect& area) override;
};

class TWinAspects : public TChartTableWin {
    Q_OBJECT
public:
    explicit TWinAspects(TAppState& state, QWidget* parent = nullptr);

protected:
    QString Caption() const override;
    void PaintTable(QPainter& p, const QRect& area) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TWinSymbols : public TChartTableWin {
    Q_OBJECT
public:
    explicit TWinSymbols(TAppState& state, QWidget* parent = nullptr);

protected:
    QString Caption() const override;
    void PaintTable(QPainter& p, const QRect& area) override;
};

// The tables' drawings into any painter and rectangle, for the windows
// above, the relationship charts and print pages. A null chart or list, or
// an inactive chart, draws the empty grid.
void PaintPlanetTable(QPainter& p, const QRect& area, const THoroscope* chart);
void PaintCuspTable(QPainter& p, const QRect& area, const THoroscope* chart,
                    const TLanguage& language);
void PaintAspectGrid(QPainter& p, const QRect& area, const TAspectList* list,
                     const TLanguage& language, const QColor& colour);
// Navy within one chart, blue between two (or for a chart with a partner).
QColor AspectGridColour(bool betweenCharts);

// Registers the wheel view and the four tables under their sections.
void RegisterWheelWindows(TWindowRegistry& registry);

} // namespace zyn
