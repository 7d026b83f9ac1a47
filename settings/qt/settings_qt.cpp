/*
 * Converts stored colours and font settings to and from Qt types, and translates a window by the
 * token numbers stored on its widgets and actions. Stored colours of zero or more hold red in the
 * low byte, green in the next and blue above; negative ones name system colours, which are taken
 * from a palette. ApplyTokens handles the window, then every descendant widget, then the actions.
 * ApplyToWidget tests widget classes in a fixed order that matters: check boxes, radio buttons and
 * tool buttons are also QAbstractButton, and a file dialog is also a window.
 */
#include "settings/qt/settings_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace zyn {

namespace {

// System colour indices (as stored, negated minus one) to palette roles.
QColor SystemColor(int index, const QPalette& p) {
    // Indices without a case here (0, 10, 11, 19, 21, 22 and above 24) fall back to the window
    // colour.
    switch (index) {
    case 1:
        return p.color(QPalette::Window); // desktop
    case 2:
        return p.color(QPalette::Highlight); // active caption
    case 3:
        return p.color(QPalette::Mid); // inactive caption
    case 4:
        return p.color(QPalette::Window); // menu
    case 5:
        return p.color(QPalette::Base); // window
    case 6:
        return p.color(QPalette::Shadow); // window frame
    case 7:
        return p.color(QPalette::WindowText); // menu text
    case 8:
        return p.color(QPalette::Text); // window text
    case 9:
        return p.color(QPalette::HighlightedText); // caption text
    case 12:
        return p.color(QPalette::Dark); // application workspace
    case 13:
        return p.color(QPalette::Highlight);
    case 14:
        return p.color(QPalette::HighlightedText);
    case 15:
        return p.color(QPalette::Button); // button face
    case 16:
        return p.color(QPalette::Dark); // button shadow
    case 17:
        return p.color(QPalette::PlaceholderText);
    case 18:
        return p.color(QPalette::ButtonText);
    case 20:
        return p.color(QPalette::Light);
    case 23:
        return p.color(QPalette::ToolTipText);
    case 24:
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

int TokenTag(const QObject* o) {
    // No property gives 0, which means no text; a value that cannot become an int also gives 0.
    const QVariant v = o->property(kTokenProperty);
    return v.isValid() ? v.toInt() : 0;
}

void ApplyToWidget(QWidget* w, bool isWindow, const TLanguage& language) {
    const int tag = TokenTag(w);
    // Only positive tags look up a text; a negative tag is used by tool buttons alone, for their
    // tool tip.
    const QString text = tag > 0 ? ToQString(language.Token(tag)) : QString();
    const ScreenFont& screen = language.Screen();
    auto screenFont = [&](QWidget* target) {
        // With no screen face named, widgets keep their own fonts.
        if (!screen.name.empty()) target->setFont(ApplyScreenFont(screen, target->font()));
    };

    // Tested before the window case, so a file dialog passed as the window gets only its title and
    // no screen font.
    if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        if (tag > 0) dialog->setWindowTitle(text);
        return;
    }
    if (isWindow) {
        // The form font is also applied for tag 0 but not for a negative tag, and its bold comes
        // from the screen setting.
        if (tag >= 0 && !screen.name.empty()) {
            QFont f = ApplyScreenFont(screen, w->font());
            f.setBold(screen.bold);
            w->setFont(f);
        }
        if (tag > 0) w->setWindowTitle(text);
        return;
    }
    if (auto* b = qobject_cast<QToolButton*>(w)) {
        // Tag -1228 sets the tool tip to Token(1228); the font and caption stay.
        if (tag < 0) b->setToolTip(ToQString(language.Token(-tag)));
        return;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        screenFont(w);
        // Check boxes and radio buttons take the text even when it is empty, while other buttons
        // keep their caption when the token is empty.
        if (tag > 0) static_cast<QAbstractButton*>(w)->setText(text);
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        screenFont(w);
        if (tag > 0 && !text.isEmpty()) b->setText(text);
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        screenFont(w);
        if (tag > 0) l->setText(text);
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        screenFont(w);
        if (tag > 0) e->setText(text);
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        screenFont(w);
        if (tag > 0) g->setTitle(text);
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(w)) {
        if (tag > 0 && !text.isEmpty()) m->setTitle(text);
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // Only the tab bar gets the font; the pages are reached as descendants of the window.
        screenFont(t->tabBar());
        return;
    }
    if (qobject_cast<QFrame*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w)) {
        // Widgets of any class not tested above keep their font and text.
        screenFont(w);
    }
}

} // namespace

QColor ToQColor(ZynColor color, const QPalette& palette) {
    // Tested before the sign, so kColorNone is never read as a system colour or as RGB.
    if (color == kColorNone) return {};
    // -(index + 1), computed so that the most negative value does not overflow.
    if (color < 0) return SystemColor(-(color + 1), palette);
    // Example: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

ZynColor FromQColor(const QColor& color) {
    // An invalid colour is stored as kColorNone, the inverse of ToQColor.
    if (!color.isValid()) return kColorNone;
    return RgbColor(color.red(), color.green(), color.blue());
}

QFont ApplyFontSetting(const FontSetting& setting, QFont font) {
    if (!setting.set) return font;
    font.setFamily(ToQString(setting.name));
    // A size of zero or less keeps the font's own size; the four style flags always replace the
    // font's attributes.
    if (setting.size > 0) font.setPointSize(setting.size);
    font.setBold((setting.style & FontSetting::Bold) != 0);
    font.setItalic((setting.style & FontSetting::Italic) != 0);
    font.setUnderline((setting.style & FontSetting::Underline) != 0);
    font.setStrikeOut((setting.style & FontSetting::StrikeOut) != 0);
    return font;
}

QColor FontSettingColor(const FontSetting& setting, const QPalette& palette) {
    return ToQColor(setting.color, palette);
}

FontSetting CaptureFontSetting(const QFont& font, const QColor& color) {
    FontSetting s;
    // The family is cut to 40 characters; a font sized in pixels reports point size -1 and is
    // stored as 9.
    s.name = std::string(Utf8Prefix(ToStdString(font.family()), 40));
    s.size = font.pointSize() > 0 ? font.pointSize() : 9;
    s.color = FromQColor(color);
    s.style = (font.bold() ? FontSetting::Bold : 0) | (font.italic() ? FontSetting::Italic : 0) |
              (font.underline() ? FontSetting::Underline : 0) |
              (font.strikeOut() ? FontSetting::StrikeOut : 0);
    s.set = true;
    return s;
}

QFont ApplyScreenFont(const ScreenFont& screen, QFont font) {
    if (screen.name.empty()) return font;
    font.setFamily(ToQString(screen.name));
    if (screen.size > 0) font.setPointSize(screen.size);
    return font;
}

void ApplyTokens(QWidget* window, const TLanguage& language) {
    if (!window) return;
    ApplyToWidget(window, true, language);
    // findChildren searches all descendants, not only direct children.
    for (QWidget* child : window->findChildren<QWidget*>()) ApplyToWidget(child, false, language);
    // Actions are menu items: only a non-empty text replaces the caption.
    QList<QAction*> actions = window->findChildren<QAction*>();
    // Adds actions attached to the window but not among its descendants, skipping ones already
    // listed so that each is set once.
    for (QAction* a : window->actions())
        if (!actions.contains(a)) actions.push_back(a);
    for (QAction* a : actions) {
        const int tag = TokenTag(a);
        // An empty token keeps the action's current caption.
        if (tag > 0 && !language.Token(tag).empty()) a->setText(ToQString(language.Token(tag)));
    }
}

} // namespace zyn
