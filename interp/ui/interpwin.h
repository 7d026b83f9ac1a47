// TInterpWin: the window in which the user reads the interpretation of the two
// partner charts, section by section: the section and entry selectors, the
// keyword line, the texts of both persons, the mutual-contact panel, the
// header with the symbols of the factor and its harmony markers.
#pragma once

#include "interp/compose.h"
#include "interp/ui/markers.h"
#include "shell/appstate.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTextBrowser;
class QToolButton;

namespace zyn {

class TInterpWin : public QWidget {
    Q_OBJECT
public:
    // The section name of the window-position files and of the registry.
    static constexpr const char* kSection = "InterpWin";
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 200;

    explicit TInterpWin(TAppState& state, QWidget* parent = nullptr);
    // Keeps the first pane's font in the settings.
    ~TInterpWin() override;

    // Reads the texts of the current language again, rebuilds the entry list
    // and the subtitles and shows the first entry.
    Q_INVOKABLE void Recompute();

    const interp::TEntryList& Entries() const { return entries_; }
    // Index of the shown entry; nothing while the list is empty.
    std::optional<std::size_t> CurrentIndex() const;
    int CurrentSection() const;
    // 1 or 2: the owner of the shown entry, or the person whose name was clicked.
    int CurrentPerson() const { return currentPerson_; }
    void SetCurrentPerson(int person);

    void SelectEntry(std::size_t index);
    void SelectSection(int section);
    void NextEntry();
    void PreviousEntry();
    void NextSection();
    void PreviousSection();
    void FirstEntry();
    void LastEntry();
    // Shows the current person's entry with this code, else the other
    // person's; false when neither has it.
    bool ShowCode(const std::string& code);
    // The same for windows that do not link this one (the main window).
    Q_INVOKABLE bool ShowCodeText(const QString& code) { return ShowCode(code.toStdString()); }

    // What the panes show, as plain text.
    QString OwnText(int person) const;
    QString Keywords() const;
    QString MutualText() const;
    bool MutualOpen() const;
    void SetMutualOpen(bool open);
    // The marks last asked of the wheels.
    const std::array<TWheelMarks, 2>& LastMarks() const { return marks_; }
    const TEntryMarkers& Markers() const { return markers_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LoadTexts();
    void ShowEntry(std::size_t index);
    void ShowHeader(const interp::TEntry& entry);
    void ShowNotice();
    void ApplyLook();
    void ApplyWindowTokens();
    void ChooseFont();
    void ChooseBackground();
    void PlaySound(std::size_t side);
    QString Token(int n, const char* fallback) const;
    QString Glyph(std::string_view abbreviation) const;
    const THoroscope* Chart(int person) const;

    TAppState& state_;
    std::unique_ptr<interp::TTextStore> texts_;
    interp::TPersonalWords words_;
    std::unique_ptr<interp::TInterpreter> interpreter_;
    std::unique_ptr<interp::THoroscopeFacts> facts1_, facts2_;
    interp::TChartPair pair_;
    interp::TEntryList entries_;
    std::string textsLanguage_; // the language code of texts_
    QString textsProblem_;      // why there are no texts, when there are none
    QString listProblem_;       // why the entry list could not be built
    int currentPerson_ = 1;
    bool filling_ = false;
    std::array<TWheelMarks, 2> marks_{};
    TEntryMarkers markers_;
    std::array<QString, 2> sounds_; // sound files of the own and the partner point

    QComboBox* mainTitle_ = nullptr;
    QListWidget* subtitle_ = nullptr;
    QLabel* keywords_ = nullptr;
    QWidget* textPanel_ = nullptr;
    std::array<QTextBrowser*, 2> memos_{};
    QFrame* mutual_ = nullptr;
    QToolButton* mutualBar_ = nullptr;
    QTextBrowser* memo3_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    std::array<QLabel*, 3> aspectGlyphs_{};
    QLabel* symbolGlyph_ = nullptr;
    std::array<QLabel*, 2> relationGlyphs_{};
    std::array<QLabel*, 2> names_{};
    std::array<std::array<QLabel*, 3>, 2> icons_{};
    std::array<QToolButton*, 2> soundButtons_{};
    QProgressBar* meter_ = nullptr;
    QMenu* popup_ = nullptr;
};

// Registers the window under its section name.
void RegisterInterpWin(TWindowRegistry& registry);

} // namespace zyn
