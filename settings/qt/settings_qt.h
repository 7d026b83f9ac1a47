// The settings and language services as Qt types, and the translation of a
// whole window by the token numbers stored on its widgets.
//
// Token tags. Every widget or action that shows a language text carries its
// token number in the dynamic property "zynToken" (an int; absent means 0):
//     label->setProperty(zyn::kTokenProperty, 1228);
// ApplyTokens(window, ...) walks the window and then every child widget and
// action, and for a tag T with t = Token(|T|):
//
//   kind (Qt class)                                      font   text
//   speed button (QToolButton)                           no     T < 0: tool tip := Token(-T)
//   label, edit, check box, radio button, group box      screen T > 0: text := t (also empty)
//     (QLabel, QLineEdit, QCheckBox, QRadioButton, QGroupBox)
//   menu item (QAction, QMenu)                           no     T > 0 and t not empty: text := t
//   button (QPushButton and other QAbstractButton)       screen T > 0 and t not empty: text := t
//   panel, tab bar, list, text box, combo box            screen none
//     (QFrame, QTabBar, QAbstractItemView, QTextEdit, QPlainTextEdit, QComboBox)
//   file dialog (QFileDialog)                            no     T > 0: title := t
//   tabbed page set (QTabWidget)                         tabs   none
//   window (the widget passed in)                        form   T > 0: title := t
//
// "screen" means: when the screen font (section [Screen] of "ZYN.STD") names a
// face, the widget's font takes that face and, when the screen size is
// positive, that size. "form" also sets bold per the screen bold flag, and
// applies only when T >= 0. Character sets do not exist in Qt (all text is
// Unicode); the settings' character set is kept for compatibility only.
#pragma once

#include "settings/language.h"
#include "settings/zynsetup.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace zyn {

inline constexpr const char* kTokenProperty = "zynToken";

inline QString ToQString(const std::string& s) { return QString::fromStdString(s); }
inline std::string ToStdString(const QString& s) { return s.toStdString(); }
inline QChar ToQChar(GlyphCode g) { return QChar(static_cast<char16_t>(g)); }

// A stored colour as a Qt colour: system colours come from `palette`;
// kColorNone gives an invalid QColor.
QColor ToQColor(ZynColor color, const QPalette& palette = QPalette());
ZynColor FromQColor(const QColor& color);

// Applies a font setting to a font (face, size, colour goes to the caller,
// style); an unset setting leaves the font as it is.
QFont ApplyFontSetting(const FontSetting& setting, QFont font);
QColor FontSettingColor(const FontSetting& setting, const QPalette& palette = QPalette());
// Captures a pane's font and text colour as a setting (marked set).
FontSetting CaptureFontSetting(const QFont& font, const QColor& color);

// The screen font applied to one widget's font.
QFont ApplyScreenFont(const ScreenFont& screen, QFont font);

// Translates a window and everything in it (see the table above).
void ApplyTokens(QWidget* window, const TLanguage& language);

} // namespace zyn
