// The wheel window (the two partners as a twin or double wheel, with name
// panels, a popup menu and drops of stored persons) and the view window whose
// three pages hold it and the compatibility and element/modality graphs.
#pragma once

#include "shell/appstate.h"
#include "wheel/wheel.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace zyn {

class TCompatibility;
class TCompGraph;
class TEMGraph;

// Where the twin layout puts both wheels and both name panels (top-left
// corners) in a client area of w × h pixels.
struct TTwinArrangement {
    enum class Kind { Diagonal, Stacked, SideBySide } kind = Kind::SideBySide;
    QRect wheel1, wheel2;
    QPoint panel1, panel2; // top-left of the name panels
};
// topOffset: 20 while the window is maximised, else 0.
TTwinArrangement ArrangeTwin(int w, int h, int topOffset = 0);

class TWheelWin : public QWidget {
    Q_OBJECT
public:
    enum Layout { kSingle = 1, kTwin = 2, kDouble = 7 };

    explicit TWheelWin(TAppState& state, QWidget* parent = nullptr);
    ~TWheelWin() override;

    // Binds the wheels to the charts again, takes the settings and sets the
    // twin layout (also when the main window asks for a refresh).
    void Initialize();
    int CurrentLayout() const { return layout_; }
    void SetLayout(int layout);
    // Exchanges the birth data of charts 1 and 2 and stores the new pair.
    void SwitchNames();
    // Loads a stored person onto the wheel under the point (x, y) of `wheel`;
    // false when there is no such person.
    bool DropPerson(TWheel& wheel, QPoint at, const QString& firstName, const QString& lastName);
    void SetBackgroundPicture(const QString& file);
    void SetBackgroundColour(const QColor& colour);

    TWheel* Wheel(int n) const { return wheels_[static_cast<std::size_t>(n - 1)]; }
    QLabel* NamePanel(int n) const { return panels_[static_cast<std::size_t>(n - 1)]; }
    QMenu* PopupMenu() const { return popup_; }
    QAction* MenuItem(const char* name) const;
    int LastHitType() const { return lastHitType_; }
    int LastHitReference() const { return lastHitRef_; }
    bool PictureShown() const { return pictureShown_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ArrangeWheels();
    void ApplyTexts();
    void ShowNames();
    void OnHit(TWheel& wheel, TWheelHitType type, int reference);
    void HighlightContacts(TWheel& wheel, int point, bool innerHit);
    void ShowMarks(const TWheelMarks& person1, const TWheelMarks& person2);
    void ShowPicture(bool on);
    void ChoosePicture();
    void ChooseColour();
    QString Prefix(const char* key, const char* fallback) const;
    void Report(const QString& text);

    TAppState& state_;
    std::array<TWheel*, 6> wheels_{};
    std::array<QLabel*, 6> panels_{};
    QMenu* popup_ = nullptr;
    int layout_ = kTwin;
    int lastHitType_ = 0, lastHitRef_ = 1;
    QPixmap picture_;
    bool pictureShown_ = false;
};

class TWheelView : public QWidget {
    Q_OBJECT
public:
    explicit TWheelView(TAppState& state, QWidget* parent = nullptr);

    TWheelWin* WheelWin() const { return wheelWin_; }
    QTabBar* Tabs() const { return tabs_; }
    Q_INVOKABLE void ShowPage(int index);
    TCompGraph* CompatibilityPage() const { return compGraph_; }
    TEMGraph* ElementPage() const { return emGraph_; }
    TCompatibility* CompatibilityGraph() const;
    // Help context of the horoscope page; the graph pages carry their own and
    // the window takes the one of the page shown.
    static constexpr int kHoroscopeHelpContext = 1502;
    QSize sizeHint() const override { return {800, 560}; }

private:
    void ApplyTexts();

    TAppState& state_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    TWheelWin* wheelWin_;
    TCompGraph* compGraph_ = nullptr;
    TEMGraph* emGraph_ = nullptr;
};

// The section names under which these windows register and keep their places.
inline constexpr const char* kWheelViewSection = "WheelView";

} // namespace zyn
