// The help window: the program's user guide, one HTML page per help context
// number in resources/help/<language code>/<number>.html, with an index built
// from the pages' titles and a full-text search over the pages of the current
// language. It follows the language switch.
#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace zyn {

class TAppState;

// The page of a context in a language; the English page when the language has
// none; nothing when neither exists.
std::optional<std::filesystem::path> HelpPage(const std::filesystem::path& programFolder,
                                              const std::string& languageCode, int context);

class THelpWin : public QWidget {
    Q_OBJECT
public:
    struct Page {
        int context = 0;
        QString title;
        QString text; // plain text, for the search
    };

    explicit THelpWin(TAppState& state, QWidget* parent = nullptr);

    // Shows the page of the context; false (and the contents page) when the
    // language has no such page.
    bool ShowContext(int context);
    int Context() const { return context_; }
    // The pages of the current language, contents page first, then by title.
    const std::vector<Page>& Pages() const { return pages_; }
    // Contexts of the pages holding every word of `words` (case ignored).
    std::vector<int> Search(const QString& words) const;

    QTextBrowser* Browser() const { return browser_; }
    QListWidget* Index() const { return index_; }
    QLineEdit* SearchField() const { return search_; }
    QSize sizeHint() const override { return {900, 640}; }

private:
    void LoadPages();
    void FillIndex();
    void ApplyTexts();
    void SourceChanged(const QUrl& url);

    TAppState& state_;
    std::string code_; // the language of pages_
    std::vector<Page> pages_;
    int context_ = 0;
    QLabel* searchLabel_;
    QLineEdit* search_;
    QListWidget* index_;
    QTextBrowser* browser_;
};

// Opens the help window of `owner` (made on first use, one per owner) at the
// page of the context and brings it forward.
THelpWin* ShowHelp(TAppState& state, int context, QWidget* owner);
// Makes `button` a dialog's Help button: a click opens the page of the
// button's help context (its own or its dialog's, see HelpContextOf; the
// contents page when none is set) in a help window owned by the dialog, so
// that a modal dialog leaves it usable.
void ConnectHelpButton(QAbstractButton& button, TAppState& state);
// The help context of a widget: its own "zynHelpContext" or that of the
// nearest widget above it carrying one; 0 when none does.
int HelpContextOf(const QWidget* widget);

} // namespace zyn
