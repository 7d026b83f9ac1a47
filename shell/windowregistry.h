// The child windows the program can open by name. Each kind of window
// registers a factory under its section name of the window-position files
// ("WheelView", "InterpWin", ...); the main window opens windows through it,
// re-opens them from "ZynPos.ini" and saves the places of those that are open.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace zyn {

class TAppState;

// The name data dialog, run by the main window's "&Name Data" command.
inline constexpr char kNameDialog[] = "NameDlg";

class TWindowRegistry {
public:
    // Makes a new window (without parent: the main window frames it).
    using Factory = std::function<QWidget*(TAppState& state)>;

    // A second registration under the same name replaces the first.
    void Register(const QString& section, Factory factory);
    // The registered name as written at registration, matched without regard
    // to case; empty when there is none.
    QString Find(const QString& section) const;
    bool Has(const QString& section) const { return !Find(section).isEmpty(); }
    // Null when nothing is registered under that name.
    QWidget* Create(const QString& section, TAppState& state) const;
    QStringList Sections() const;

private:
    struct Entry {
        QString section;
        Factory factory;
    };
    std::vector<Entry> entries_;
};

} // namespace zyn
