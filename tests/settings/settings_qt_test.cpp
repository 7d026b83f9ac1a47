/*
 * Tests the Qt side of the settings. ApplyTokens walks a widget and its children; for each object
 * tagged with a token number in kTokenProperty, it puts the language's text into the title,
 * caption or tooltip by the kind of control, and it sets the screen font. Further tests check
 * conversion between stored colour numbers and QColor and between FontSetting and QFont. Every
 * test calls App() first, since widgets need a QApplication.
 */
#include "settings/qt/settings_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <limits>

namespace zyn {
namespace {

// The single QApplication lives in function statics for the whole run; argc and argv are static
// too because QApplication keeps referring to them after construction.
QApplication& App() {
    static int argc = 1;
    static char name[] = "settings_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A folder is only needed when a test reads a standards file from it; tokens come from the help
// table.
TLanguage WithTokens(const std::string& lines, const std::filesystem::path& dir = {}) {
    TLanguage l(dir);
    l.SetHelpTable([lines](std::string_view) -> std::optional<std::string> { return lines; });
    l.SetCountry("UK");
    l.SetActive(true);
    return l;
}

template <class W>
W* Tagged(QWidget* parent, int tag, const QString& text = "built-in") {
    // The parent takes ownership, so the widgets are deleted with their window.
    auto* w = new W(text, parent);
    w->setProperty(kTokenProperty, tag);
    return w;
}

TEST(ApplyTokens, EachKindOfControlFollowsItsRule) {
    App();
    const TLanguage language = WithTokens("10=Window title\n11=Label text\n13=Button text\n"
                                          "130=Hint text\n15=Menu text\n16=Check text\n");
    QWidget window;
    window.setProperty(kTokenProperty, 10);
    auto* label = Tagged<QLabel>(&window, 11);
    auto* emptyLabel = Tagged<QLabel>(&window, 12); // token 12 has no text
    auto* button = Tagged<QPushButton>(&window, 13);
    auto* emptyButton = Tagged<QPushButton>(&window, 14); // keeps its caption
    auto* check = Tagged<QCheckBox>(&window, 16);
    auto* untagged = new QLabel("untouched", &window);
    auto* speed = new QToolButton(&window);
    speed->setText("speed");
    // A negative tag on a tool button names the token for its tooltip; its text stays as it was.
    speed->setProperty(kTokenProperty, -130);
    auto* menu = new QMenu(&window);
    auto* item = menu->addAction("item");
    // Actions of a child menu are reached as well.
    item->setProperty(kTokenProperty, 15);
    auto* emptyItem = menu->addAction("kept");
    emptyItem->setProperty(kTokenProperty, 12);

    ApplyTokens(&window, language);
    EXPECT_EQ(window.windowTitle(), "Window title");
    EXPECT_EQ(label->text(), "Label text");
    // A label takes the token text even when it is empty, whereas a button and a menu action keep
    // their own text.
    EXPECT_EQ(emptyLabel->text(), "");
    EXPECT_EQ(button->text(), "Button text");
    EXPECT_EQ(emptyButton->text(), "built-in");
    EXPECT_EQ(check->text(), "Check text");
    EXPECT_EQ(untagged->text(), "untouched");
    EXPECT_EQ(speed->toolTip(), "Hint text");
    EXPECT_EQ(speed->text(), "speed");
    EXPECT_EQ(item->text(), "Menu text");
    EXPECT_EQ(emptyItem->text(), "kept");
}

TEST(ApplyTokens, TheScreenFontReachesTextControlsButNotSpeedButtons) {
    App();
    const auto dir = std::filesystem::temp_directory_path() / "zyn-settings-qt-screen";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ZYN.STD") << "[Screen]\nFont=DejaVu Serif\nSize=13\nBold=0\n";
    // The standards file is removed before ApplyTokens, so the font must already have been read
    // into the language.
    const TLanguage language = WithTokens("", dir);
    std::filesystem::remove_all(dir);

    QWidget window;
    QFont windowFont = window.font();
    windowFont.setBold(true);
    window.setFont(windowFont);
    auto* label = new QLabel("label", &window);
    auto* speed = new QToolButton(&window);
    speed->setFont(QFont("DejaVu Sans", 8));
    ApplyTokens(&window, language);
    EXPECT_EQ(label->font().family(), "DejaVu Serif");
    EXPECT_EQ(label->font().pointSize(), 13);
    // Bold=0 in the file also clears bold on the window itself.
    EXPECT_FALSE(window.font().bold());
    // A tool button keeps its own font.
    EXPECT_EQ(speed->font().family(), "DejaVu Sans");
}

TEST(QtForms, ColoursAndFonts) {
    App();
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    // A system colour number is looked up in the given palette.
    EXPECT_EQ(ToQColor(kColorBtnFace, palette), QColor(1, 2, 3));
    // 255 is red: the low byte holds red.
    EXPECT_EQ(ToQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(RgbColor(224, 224, 224)), QColor(224, 224, 224));
    EXPECT_FALSE(ToQColor(kColorNone).isValid());
    EXPECT_EQ(FromQColor(QColor(0, 0, 255)), RgbColor(0, 0, 255));

    // Style 5 is bold (1) plus underline (4), with italic (2) not set.
    const FontSetting setting = ParseFontText("\"DejaVu Sans\",12,255,5");
    const QFont font = ApplyFontSetting(setting, QFont());
    EXPECT_EQ(font.family(), "DejaVu Sans");
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.italic());
    // Capturing the font back with the setting's colour gives an equal setting.
    EXPECT_EQ(CaptureFontSetting(font, FontSettingColor(setting)), setting);
    const QFont kept("DejaVu Serif", 7);
    // An unset FontSetting leaves the font as it was.
    EXPECT_EQ(ApplyFontSetting(FontSetting{}, kept), kept);

    // Any stored number is a colour; the most negative one is no system colour.
    EXPECT_EQ(ToQColor(std::numeric_limits<ZynColor>::min(), palette),
              palette.color(QPalette::Window));
    // A captured face keeps whole characters within its 40.
    QFont japanese;
    japanese.setFamily(QString(39, QLatin1Char('a')) + QStringLiteral("\u30B4\u30B7"));
    // 39 letters and the first of the two appended characters make 40, so the second is dropped
    // rather than split.
    const std::string name = CaptureFontSetting(japanese, Qt::black).name;
    EXPECT_EQ(name, std::string(39, 'a') + "\xE3\x82\xB4");
}

} // namespace
} // namespace zyn
