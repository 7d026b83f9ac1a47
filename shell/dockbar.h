// The docked button bar under the toolbar: the point of the current partner's
// chart last clicked on a wheel, and buttons that show the interpretations
// belonging to it (its sign, its house, its aspects, its contacts with the
// partner).
#pragma once

#include "shell/appstate.h"

#include <QString>
#include <QToolBar>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QToolButton;

namespace zyn {

class TDockBar : public QToolBar {
    Q_OBJECT
public:
    // Shows the interpretation of a code: nothing when no interpretation
    // window is open, false when it has no such entry.
    using Selector = std::function<std::optional<bool>(const std::string& code)>;
    // One choice of a drop-down: its text and the codes it tries in order.
    struct Choice {
        QString text;
        std::vector<std::string> codes;
        TWheelMarks marks; // what the wheel marks for the clicked person
    };

    TDockBar(TAppState& state, QWidget* parent = nullptr);

    void SetSelector(Selector selector) { selector_ = std::move(selector); }
    // The texts of the current language; the main window calls it once the
    // language's named texts are open.
    void ApplyLanguage();
    // Every button and label hidden but the general label.
    void Reset();
    // Shows the controls of what was clicked on person `person`'s chart.
    void ShowClick(TWheelClick what, int person);

    // Whether the bar offers the named control now (it may sit in the bar's
    // overflow menu when the window is narrow).
    bool Shown(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    QLabel* Label(const QString& name) const;
    // The choices the named button's drop-down offers now (empty for a
    // button without one).
    std::vector<Choice> Choices(const QString& button) const;
    // Chooses: marks the wheel, selects the first code the interpretation
    // window holds, and tells when none does.
    void Choose(const Choice& choice);
    QMenu* DropDown() const { return dropDown_; }

private:
    QToolButton* AddButton(const char* name, std::function<void()> action);
    QAction* ActionOf(const QWidget* w) const;
    QLabel* AddLabel(const char* name);
    void ApplyTexts();
    void Select(const std::vector<std::string>& codes, const TWheelMarks& marks);
    void OpenDropDown(QToolButton* button);
    void NoText();
    QString Token(int n, const char* fallback) const;
    QString PointName(TPlanet p) const;
    QString SignName(TSign s) const;
    QString PlaceText(PackedDM position) const;
    std::vector<Choice> AspectChoices() const;
    std::vector<Choice> ContactChoices() const;
    std::vector<Choice> PlanetChoices() const;
    const interp::TTextStore* Texts() const;

    TAppState& state_;
    Selector selector_;
    TWheelClick what_ = TWheelClick::Planet;
    int person_ = 1;
    bool fromSign_ = false; // the planets button lists a sign's planets, not a house's
    QLabel* general_;
    QMenu* dropDown_;
    std::vector<QWidget*> controls_; // all but the general label
    mutable std::optional<interp::TTextStore> texts_;
    mutable std::string textsLanguage_;
};

} // namespace zyn
