/*
 * Provides the help window, a searchable index of the guide's pages beside a browser, and the free
 * functions that find a page file and open the window for a widget's context. LoadPages reads each
 * numbered HTML file of the language's help folder, or the fallback's, into pages_ with title and
 * plain text; FillIndex lists those matching the search words. ShowContext points the browser at a
 * page, and the browser's sourceChanged then drives SourceChanged, which records context_, selects
 * the index row and retitles the window.
 */
#include "shell/helpwin.h"

#include "calc/resources.h"
#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/helpcontexts.h"
#include "shell/texts.h"
#include "shell/tokens.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace zyn {
namespace {

// Used when the current language has no help folder or lacks a requested page.
constexpr const char* kFallbackLanguage = "UK";

std::optional<std::filesystem::path> HelpFolder(const std::filesystem::path& program,
                                                const std::string& code) {
    return FindFileIgnoringCase(program, "help/" + code);
}

// The context number of a page file name ("36.html"); 0 for another name.
int ContextOfFile(const QString& fileName) {
    // Built once; accepts digits then .html or .htm in any case: "36.HTM" gives 36, "index.html"
    // and "36a.html" give 0.
    static const QRegularExpression page(QStringLiteral("^(\\d+)\\.html?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = page.match(fileName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

std::optional<std::filesystem::path> HelpPage(const std::filesystem::path& programFolder,
                                              const std::string& languageCode, int context) {
    const std::string file = std::to_string(context) + ".html";
    // Each folder is tried in turn, so a language folder that exists but lacks the page still
    // yields the fallback language's page; nullopt only when neither has it.
    for (const std::string& code : {languageCode, std::string(kFallbackLanguage)})
        if (const auto folder = HelpFolder(programFolder, code))
            if (auto page = FindFileIgnoringCase(*folder, file)) return page;
    return std::nullopt;
}

THelpWin::THelpWin(TAppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , state_(state)
    , searchLabel_(new QLabel(this))
    , search_(new QLineEdit(this))
    , index_(new QListWidget(this))
    , browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWin"));
    // The window carries the contents context, so help asked for from within it opens the contents
    // page.
    setProperty(help::kContextProperty, help::kContents);
    searchLabel_->setObjectName(QStringLiteral("SearchLabel"));
    searchLabel_->setProperty(kTokenProperty, tok::kHelpSearch);
    searchLabel_->setBuddy(search_);
    search_->setObjectName(QStringLiteral("SearchField"));
    search_->setClearButtonEnabled(true);
    index_->setObjectName(QStringLiteral("HelpIndex"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Pages link to each other only; anything else opens outside.
    browser_->setOpenLinks(false);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(search_, 1);
    sideLayout->addLayout(searchRow);
    sideLayout->addWidget(index_, 1);
    auto* split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 660});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);

    connect(search_, &QLineEdit::textChanged, this, [this] { FillIndex(); });
    connect(index_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The comparison keeps a re-selection of the page already shown from reloading it;
        // FillIndex and SourceChanged block this signal while they change the selection.
        if (item && item->data(Qt::UserRole).toInt() != context_)
            ShowContext(item->data(Qt::UserRole).toInt());
    });
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Local or relative links are followed only to numbered pages; web links go to the system
        // browser and other schemes are ignored.
        if (url.isRelative() || url.isLocalFile()) {
            const int context = ContextOfFile(QFileInfo(url.path()).fileName());
            if (context > 0) ShowContext(context);
        } else if (url.scheme() == QLatin1String("https") ||
                   url.scheme() == QLatin1String("http")) {
            QDesktopServices::openUrl(url);
        }
    });
    connect(browser_, &QTextBrowser::sourceChanged, this, &THelpWin::SourceChanged);
    connect(&state_, &TAppState::languageChanged, this, [this] {
        // Kept across the reload; 0, after a missing guide, falls back to the contents page of the
        // new language.
        const int shown = context_;
        LoadPages();
        ApplyTexts();
        ShowContext(shown ? shown : help::kContents);
    });
    LoadPages();
    ApplyTexts();
    resize(sizeHint());
}

void THelpWin::LoadPages() {
    code_ = state_.Language().Country();
    pages_.clear();
    auto folder = HelpFolder(state_.Folders().program, code_);
    // The fallback folder is used only when the language has no folder at all; a partial language
    // folder is indexed as it is.
    if (!folder) folder = HelpFolder(state_.Folders().program, kFallbackLanguage);
    std::error_code ec;
    if (folder)
        for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
            const int context = ContextOfFile(PathText(entry.path().filename()));
            if (context <= 0) continue;
            QTextDocument doc;
            // Parsed once here so title and plain text are ready for searching; an untitled page
            // is listed by its number.
            doc.setHtml(QString::fromUtf8(ReadFileBytes(entry.path())));
            Page page{context, doc.metaInformation(QTextDocument::DocumentTitle).trimmed(),
                      doc.toPlainText()};
            if (page.title.isEmpty()) page.title = QString::number(context);
            pages_.push_back(std::move(page));
        }
    // The contents page comes first, then the rest by locale-aware title, equal titles ordered by
    // number.
    std::sort(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) {
        if ((a.context == help::kContents) != (b.context == help::kContents))
            return a.context == help::kContents;
        const int byTitle = QString::localeAwareCompare(a.title, b.title);
        return byTitle != 0 ? byTitle < 0 : a.context < b.context;
    });
    FillIndex();
}

std::vector<int> THelpWin::Search(const QString& words) const {
    // Every word must occur in the page's title or text, ignoring case; an empty search matches
    // every page, since all_of over no words is true.
    const QStringList wanted = words.simplified().split(' ', Qt::SkipEmptyParts);
    std::vector<int> found;
    for (const Page& page : pages_) {
        const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) {
            return page.text.contains(w, Qt::CaseInsensitive) ||
                   page.title.contains(w, Qt::CaseInsensitive);
        });
        if (all) found.push_back(page.context);
    }
    return found;
}

void THelpWin::FillIndex() {
    // Keeps the clearing and re-selection from firing currentItemChanged and so from navigating.
    const QSignalBlocker quiet(index_);
    index_->clear();
    const std::vector<int> shown = Search(search_->text());
    for (const Page& page : pages_) {
        if (std::find(shown.begin(), shown.end(), page.context) == shown.end()) continue;
        auto* item = new QListWidgetItem(page.title, index_);
        item->setData(Qt::UserRole, page.context);
        if (page.context == context_) index_->setCurrentItem(item);
    }
}

void THelpWin::ApplyTexts() {
    ApplyTokens(this, state_.Language());
    if (searchLabel_->text().isEmpty()) searchLabel_->setText(tr("&Search:"));
    const QString caption = TokenOr(state_.Language(), tok::kHelpCaption, tr("Help"));
    const auto page = std::find_if(pages_.begin(), pages_.end(),
                                   [this](const Page& p) { return p.context == context_; });
    setWindowTitle(page == pages_.end() ? caption : caption + QStringLiteral(": ") + page->title);
}

// Returns whether the asked page exists; if not, the contents page is shown and false returned,
// and if that is missing too a notice replaces the browser text and context_ becomes 0.
bool THelpWin::ShowContext(int context) {
    auto page = HelpPage(state_.Folders().program, code_, context);
    const bool found = page.has_value();
    if (!page) page = HelpPage(state_.Folders().program, code_, help::kContents);
    if (!page) {
        context_ = 0;
        browser_->setHtml(QStringLiteral("<p>%1</p>").arg(tr("The user guide is not installed.")));
        ApplyTexts();
        return false;
    }
    // context_ and the title follow in SourceChanged once the browser reports the new source.
    browser_->setSource(QUrl::fromLocalFile(PathText(*page)));
    return found;
}

void THelpWin::SourceChanged(const QUrl& url) {
    // Every route to a page, links included, sets the context here; a non-numbered file gives 0.
    // Clearing first leaves no row selected when the page is filtered out of the index.
    context_ = ContextOfFile(QFileInfo(url.toLocalFile()).fileName());
    const QSignalBlocker quiet(index_);
    index_->setCurrentItem(nullptr);
    for (int i = 0; i < index_->count(); ++i)
        if (index_->item(i)->data(Qt::UserRole).toInt() == context_) index_->setCurrentRow(i);
    ApplyTexts();
}

THelpWin* ShowHelp(TAppState& state, int context, QWidget* owner) {
    // Reuses the help window this owner already holds; without an owner a new top-level window is
    // made each time.
    auto* window =
        owner ? owner->findChild<THelpWin*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) window = new THelpWin(state, owner);
    window->ShowContext(context);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void ConnectHelpButton(QAbstractButton& button, TAppState& state) {
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&button, &state] {
        // Looked up at click time, so a property set after connecting still counts; 0 opens the
        // contents page.
        const int context = HelpContextOf(&button);
        ShowHelp(state, context ? context : help::kContents, button.window());
    });
}

int HelpContextOf(const QWidget* widget) {
    // The first positive number on the widget or its ancestors wins: a button without one inside a
    // dialog carrying 22 gets 22.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(help::kContextProperty);
        if (v.isValid() && v.toInt() > 0) return v.toInt();
    }
    return 0;
}

} // namespace zyn
