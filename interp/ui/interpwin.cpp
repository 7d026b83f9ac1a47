/*
 * A Qt window that shows the interpretation of chart 1 and, when it is active, of its partner
 * chart. Recompute rebuilds everything from the application state: it reloads texts when the
 * language changes, derives chart facts, builds the entry list through the interpreter and fills
 * the chapter box and topic list. Selecting a topic row leads to ShowEntry, which composes both
 * persons' panes, the keywords and the mutual-contact panel, sets the header glyphs, icons and
 * meter and asks the state to highlight the entry's marks. The filling_ flag keeps row changes
 * made while the list is rebuilt from showing entries. Font and background choices go back into
 * the setup and are reapplied by ApplyLook.
 */
#include "interp/ui/interpwin.h"

#include "calc/horoscope.h"
#include "calc/resources.h"
#include "interp/codes.h"
#include "settings/qt/settings_qt.h"
#include "shell/symbolfont.h"
#include "shell/texts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef ZYN_HAVE_MULTIMEDIA
#include <QSoundEffect>
#include <QUrl>
#endif

#include <exception>

namespace zyn {
namespace {

// Token numbers of the window.
constexpr int kCaption = 1225;
constexpr int kSectionCaption = 1226;
constexpr int kTopicCaption = 1227;
constexpr int kKeywordCaption = 1228;
constexpr int kFontItem = 262;
constexpr int kBackgroundItem = 263;

const QColor kMutualColour(255, 255, 224);
// Navy marks the current person's name, grey the other's.
const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);
constexpr int kIconSize = 20;
constexpr int kRepeatMs = 150; // page buttons held down

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The pane's text: paragraphs, each heading bold on its own line above its text.
QString PaneHtml(const interp::TPane& pane) {
    // Heading and text are HTML-escaped, so a "<" or "&" in a text shows as written; a paragraph
    // with an empty heading gets no bold line.
    QString html;
    for (const interp::TParagraph& p : pane.paragraphs) {
        html += QStringLiteral("<p>");
        if (!p.heading.empty())
            html += QStringLiteral("<b>%1</b><br>").arg(Q(p.heading).toHtmlEscaped());
        html += Q(p.text).toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html;
}

// A harmony icon: the point's glyph on a green (positive) or red (negative) disc.
QPixmap MarkerIcon(GlyphCode glyph, bool positive) {
    QPixmap pm(kIconSize, kIconSize);
    // The transparent fill leaves the corners outside the disc showing the label behind it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(positive ? QColor(30, 140, 60) : QColor(190, 30, 30));
    p.drawEllipse(QRectF(1, 1, kIconSize - 2, kIconSize - 2));
    QFont f(kSymbolFontFamily);
    // With kIconSize 20 the glyph is 12 pixels high, inside a disc inset by 1 pixel.
    f.setPixelSize(kIconSize - 8);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, SymbolText(glyph));
    return pm;
}

QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TInterpWin::TInterpWin(TAppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state) {
    setObjectName(QString::fromLatin1(kSection));
    setProperty(kTokenProperty, kCaption);
    setWindowTitle(QStringLiteral("Interpretation"));
    setMinimumSize(kMinWidth, kMinHeight);
    // BuildControls has to come first: the font loop and Recompute use the widgets it creates.
    BuildControls();
    const FontSetting& font = state_.Setup().interpretationFont;
    // The one stored interpretation font is applied to both persons' panes and the mutual text.
    for (QWidget* box : {static_cast<QWidget*>(memos_[0]), static_cast<QWidget*>(memos_[1]),
                         static_cast<QWidget*>(memo3_)})
        box->setFont(ApplyFontSetting(font, box->font()));

    // Receivers report nothing back through Qt: Recompute keeps its errors.
    connect(&state_, &TAppState::partnersChanged, this, [this] { Recompute(); });
    connect(&state_, &TAppState::languageChanged, this, [this] { Recompute(); });
    connect(&state_, &TAppState::settingsChanged, this, [this] { Recompute(); });
    connect(&state_, &TAppState::chartChanged, this, [this](int slot) {
        // Changes to any other chart slot are ignored.
        if (slot == 1 || slot == 2) Recompute();
    });
    Recompute();
}

TInterpWin::~TInterpWin() {
    // The font is saved with memos_[0]'s current text colour; the child widgets are still alive
    // here because QWidget deletes them only after this body has run.
    state_.Setup().interpretationFont =
        CaptureFontSetting(memos_[0]->font(), memos_[0]->palette().color(QPalette::Text));
}

void TInterpWin::BuildControls() {
    auto* top = new QGridLayout;
    // The token property lets ApplyTokens replace the English fallback text with the language's
    // token.
    auto caption = [this](const char* name, int token, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty(kTokenProperty, token);
        return l;
    };
    top->addWidget(caption("Label1", kSectionCaption, "Chapter:"), 0, 0);
    mainTitle_ = new QComboBox(this);
    mainTitle_->setObjectName(QStringLiteral("MainTitle"));
    top->addWidget(mainTitle_, 0, 1);
    top->addWidget(caption("Label2", kTopicCaption, "Topic:"), 1, 0, Qt::AlignTop);
    subtitle_ = new QListWidget(this);
    subtitle_->setObjectName(QStringLiteral("Subtitle"));
    subtitle_->setUniformItemSizes(true);
    subtitle_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->addWidget(subtitle_, 1, 1);
    top->setColumnStretch(1, 1);

    // The four navigation buttons and the meter, right of the selectors.
    auto* nav = new QGridLayout;
    auto* button1 = ArrowButton(this, "Button1", Qt::LeftArrow);
    auto* button2 = ArrowButton(this, "Button2", Qt::RightArrow);
    auto* button4 = ArrowButton(this, "Button4", Qt::UpArrow);
    auto* button3 = ArrowButton(this, "Button3", Qt::DownArrow);
    button1->setToolTip(QStringLiteral("Previous chapter (Ctrl+Page Up)"));
    button2->setToolTip(QStringLiteral("Next chapter (Ctrl+Page Down)"));
    button4->setToolTip(QStringLiteral("Previous topic (Ctrl+Up)"));
    button3->setToolTip(QStringLiteral("Next topic (Ctrl+Down)"));
    nav->addWidget(button1, 0, 0);
    nav->addWidget(button2, 0, 1);
    nav->addWidget(button4, 1, 0);
    nav->addWidget(button3, 1, 1);
    meter_ = new QProgressBar(this);
    meter_->setObjectName(QStringLiteral("AspectMeter1"));
    meter_->setRange(0, 100);
    meter_->setOrientation(Qt::Vertical);
    meter_->setTextVisible(false);
    meter_->setFixedWidth(12);
    // The meter spans both button rows, in column 2.
    nav->addWidget(meter_, 0, 2, 2, 1);
    top->addLayout(nav, 0, 2, 2, 1, Qt::AlignTop);
    connect(button1, &QToolButton::clicked, this, &TInterpWin::PreviousSection);
    connect(button2, &QToolButton::clicked, this, &TInterpWin::NextSection);
    connect(button4, &QToolButton::clicked, this, &TInterpWin::PreviousEntry);
    connect(button3, &QToolButton::clicked, this, &TInterpWin::NextEntry);

    // Header: names and harmony icons at the sides, the factor's symbols in the middle.
    auto* header = new QHBoxLayout;
    // Side 0 is person 1 at the left and side 1 is person 2 at the right; the right half of the
    // header is laid out in mirror order.
    for (std::size_t side = 0; side < 2; ++side) {
        names_[side] = new QLabel(this);
        names_[side]->setObjectName(side == 0 ? QStringLiteral("Label6")
                                              : QStringLiteral("Label13"));
        names_[side]->setCursor(Qt::PointingHandCursor);
        // The event filter turns a click on a name into choosing that person (see eventFilter).
        names_[side]->installEventFilter(this);
        QFont bold = names_[side]->font();
        bold.setBold(true);
        names_[side]->setFont(bold);
        static constexpr const char* kIconNames[2][3] = {{"Image1", "Image1M", "Image1R"},
                                                         {"Image2", "Image2M", "Image2L"}};
        for (std::size_t i = 0; i < 3; ++i) {
            icons_[side][i] = new QLabel(this);
            icons_[side][i]->setObjectName(QString::fromLatin1(kIconNames[side][i]));
            icons_[side][i]->setFixedSize(kIconSize, kIconSize);
        }
        soundButtons_[side] = new QToolButton(this);
        soundButtons_[side]->setObjectName(side == 0 ? QStringLiteral("SoundX")
                                                     : QStringLiteral("SoundZ"));
        soundButtons_[side]->setText(QStringLiteral("\u266A"));
        soundButtons_[side]->setAutoRaise(true);
        connect(soundButtons_[side], &QToolButton::clicked, this,
                [this, side] { PlaySound(side); });
    }
    header->addWidget(names_[0]);
    for (QLabel* icon : icons_[0]) header->addWidget(icon);
    header->addWidget(soundButtons_[0]);
    header->addStretch(1);
    // The pages are added in the order Aspect (0), Symbol (1), Relation (2); ShowHeader selects
    // them by these indices, so the order must stay.
    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(QStringLiteral("Notebook"));
    auto glyphLabel = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(26);
        return l;
    };
    auto page = [this](const char* name, const std::vector<QLabel*>& labels) {
        auto* w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        for (QLabel* l : labels) row->addWidget(l);
        notebook_->addWidget(w);
    };
    aspectGlyphs_ = {glyphLabel("AspectOwn"), glyphLabel("AspectKind"), glyphLabel("AspectOther")};
    symbolGlyph_ = glyphLabel("SymbolGlyph");
    relationGlyphs_ = {glyphLabel("RelationPoint"), glyphLabel("RelationPlace")};
    page("Aspect", {aspectGlyphs_[0], aspectGlyphs_[1], aspectGlyphs_[2]});
    page("Symbol", {symbolGlyph_});
    page("Relation", {relationGlyphs_[0], relationGlyphs_[1]});
    header->addWidget(notebook_);
    header->addStretch(1);
    header->addWidget(soundButtons_[1]);
    for (QLabel* icon : icons_[1]) header->addWidget(icon);
    header->addWidget(names_[1]);

    auto* keywordRow = new QHBoxLayout;
    keywordRow->addWidget(caption("Label3", kKeywordCaption, "Keyword:"));
    keywords_ = new QLabel(this);
    keywords_->setObjectName(QStringLiteral("Label5"));
    keywords_->setWordWrap(true);
    QFont italic = keywords_->font();
    italic.setItalic(true);
    keywords_->setFont(italic);
    keywordRow->addWidget(keywords_, 1);

    // The mutual-contact panel: a caption bar that opens the text below it.
    mutual_ = new QFrame(this);
    mutual_->setObjectName(QStringLiteral("Mutual"));
    // Without auto-fill the Window colour of the palette would not be painted behind the panel.
    mutual_->setAutoFillBackground(true);
    QPalette yellow = mutual_->palette();
    yellow.setColor(QPalette::Window, kMutualColour);
    yellow.setColor(QPalette::Base, kMutualColour);
    mutual_->setPalette(yellow);
    auto* mutualLayout = new QVBoxLayout(mutual_);
    mutualLayout->setContentsMargins(2, 2, 2, 2);
    mutualBar_ = new QToolButton(mutual_);
    mutualBar_->setObjectName(QStringLiteral("MutualBar"));
    mutualBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mutualBar_->setArrowType(Qt::DownArrow);
    mutualBar_->setAutoRaise(true);
    mutualBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    memo3_ = new QTextBrowser(mutual_);
    memo3_->setObjectName(QStringLiteral("Memo3"));
    memo3_->setMaximumHeight(120);
    memo3_->setPalette(yellow);
    // The text starts hidden; MutualOpen reads exactly this visibility.
    memo3_->hide();
    mutualLayout->addWidget(mutualBar_);
    mutualLayout->addWidget(memo3_);
    mutual_->hide();
    // The filter closes the text when the mouse leaves the panel.
    mutual_->installEventFilter(this);
    connect(mutualBar_, &QToolButton::clicked, this, [this] { SetMutualOpen(!MutualOpen()); });

    // The text panel: the two persons' panes side by side, each with its page buttons.
    textPanel_ = new QWidget(this);
    textPanel_->setObjectName(QStringLiteral("TextPanel"));
    textPanel_->setAutoFillBackground(true);
    auto* panes = new QHBoxLayout(textPanel_);
    panes->setContentsMargins(2, 2, 2, 2);
    for (std::size_t side = 0; side < 2; ++side) {
        auto* column = new QVBoxLayout;
        memos_[side] = new QTextBrowser(textPanel_);
        memos_[side]->setObjectName(side == 0 ? QStringLiteral("Memo1") : QStringLiteral("Memo2"));
        memos_[side]->setContextMenuPolicy(Qt::NoContextMenu);
        // Mouse presses arrive at the viewport, not the browser itself, so the filter is installed
        // there.
        memos_[side]->viewport()->installEventFilter(this);
        column->addWidget(memos_[side], 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        QToolButton* up = ArrowButton(textPanel_, side == 0 ? "Up1" : "Up2", Qt::UpArrow);
        QToolButton* down = ArrowButton(textPanel_, side == 0 ? "Down1" : "Down2", Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            // While a button is held it repeats every 150 ms, scrolling a page each time.
            b->setAutoRepeat(true);
            b->setAutoRepeatDelay(kRepeatMs);
            b->setAutoRepeatInterval(kRepeatMs);
            buttons->addWidget(b);
        }
        QScrollBar* bar = memos_[side]->verticalScrollBar();
        // The scroll bar is the connection's context, so the connection ends with the bar.
        connect(up, &QToolButton::clicked, bar,
                [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); });
        connect(down, &QToolButton::clicked, bar,
                [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); });
        column->addLayout(buttons);
        panes->addLayout(column, 1);
    }

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* font = popup_->addAction(QStringLiteral("Font..."), this, &TInterpWin::ChooseFont);
    font->setObjectName(QStringLiteral("Font1"));
    font->setProperty(kTokenProperty, kFontItem);
    QAction* colour = popup_->addAction(QStringLiteral("Background Color..."), this,
                                        &TInterpWin::ChooseBackground);
    colour->setObjectName(QStringLiteral("BackgroundColor1"));
    colour->setProperty(kTokenProperty, kBackgroundItem);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->setSpacing(3);
    all->addLayout(top);
    all->addLayout(header);
    all->addLayout(keywordRow);
    all->addWidget(mutual_);
    all->addWidget(textPanel_, 1);

    // activated fires only on user choice; the row index is 0-based and sections are 1..4.
    connect(mainTitle_, &QComboBox::activated, this, [this](int i) { SelectSection(i + 1); });
    connect(subtitle_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing and refilling the list in Recompute also emits this signal; filling_ stops
        // those emissions, and row -1 (empty list) is ignored.
        if (!filling_ && row >= 0) ShowEntry(static_cast<std::size_t>(row));
    });

    // Keys for the navigation, wherever the focus is in the window.
    auto key = [this](QKeySequence keys, void (TInterpWin::*slot)()) {
        auto* s = new QShortcut(keys, this);
        // The keys work wherever the focus is inside this window, but not in other windows.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Down), &TInterpWin::NextEntry);
    key(QKeySequence(Qt::CTRL | Qt::Key_Up), &TInterpWin::PreviousEntry);
    key(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &TInterpWin::NextSection);
    key(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &TInterpWin::PreviousSection);
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), &TInterpWin::FirstEntry);
    key(QKeySequence(Qt::CTRL | Qt::Key_End), &TInterpWin::LastEntry);
}

QString TInterpWin::Token(int n, const char* fallback) const {
    return TokenOr(state_.Language(), n, QString::fromUtf8(fallback));
}

const THoroscope* TInterpWin::Chart(int person) const {
    // Person 1 is slot 1; any other number gives slot 1's partner, which may be nullptr.
    if (person == 1) return &state_.Chart(1);
    return state_.Chart(1).Partner();
}

void TInterpWin::LoadTexts() {
    // The texts of a language are read once; the words follow every change.
    const std::string code = state_.Language().Country();
    if (texts_ && code == textsLanguage_) {
        words_ = interp::TPersonalWords::FromLanguage(state_.Language());
        return;
    }
    // The interpreter is dropped first because it was built from the old store.
    interpreter_.reset();
    texts_ = std::make_unique<interp::TTextStore>();
    textsLanguage_ = code;
    textsProblem_.clear();
    try {
        // Without a database the store stays empty with no problem recorded; a failed read leaves
        // it empty and keeps the message for ShowNotice. Either way an interpreter is built below,
        // so later calls always find one.
        if (ProgramData* db = state_.Data()) *texts_ = db->InterpretationTexts(code);
    } catch (const std::exception& e) {
        textsProblem_ = Q(e.what());
    }
    words_ = interp::TPersonalWords::FromLanguage(state_.Language());
    interpreter_ = std::make_unique<interp::TInterpreter>(*texts_, words_, &state_.Texts());
}

void TInterpWin::Recompute() {
    LoadTexts();
    ApplyWindowTokens();
    THoroscope& one = state_.Chart(1);
    const THoroscope* two = one.Partner();
    // Everything is reset first, so an inactive chart 1 or a failed build leaves an empty list and
    // no stale facts.
    listProblem_.clear();
    facts1_.reset();
    facts2_.reset();
    pair_ = {};
    entries_ = {};
    if (one.Active()) {
        facts1_ = std::make_unique<interp::THoroscopeFacts>(one);
        pair_.one = facts1_.get();
        // The partner's facts are built only when a partner exists and is active; otherwise
        // pair_.two stays nullptr.
        if (two != nullptr && two->Active()) {
            facts2_ = std::make_unique<interp::THoroscopeFacts>(*two);
            pair_.two = facts2_.get();
        }
        try {
            entries_ = interpreter_->BuildEntries(pair_);
        } catch (const std::exception& e) {
            // The error is kept and shown by ShowNotice; entries_ stays empty.
            listProblem_ = Q(e.what());
        }
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const THoroscope* chart = Chart(static_cast<int>(side) + 1);
        // A missing partner leaves the right-hand name blank.
        names_[side]->setText(chart ? Q(chart->FirstName()) : QString());
    }

    filling_ = true;
    mainTitle_->clear();
    // The four chapter names are added even when there are no entries, so the box always has items
    // 1..4.
    for (int s = 1; s <= interp::kSectionCount; ++s)
        mainTitle_->addItem(Q(interpreter_->SectionName(s)));
    subtitle_->clear();
    for (const interp::TEntry& e : entries_.Entries()) {
        // A line wider than the list reads whole as a tool tip.
        const QString line = Q(interpreter_->Subtitle(pair_, e));
        subtitle_->addItem(line);
        subtitle_->item(subtitle_->count() - 1)->setToolTip(line);
    }
    // Six whole lines, none cut; two in a small window.
    const int line =
        subtitle_->count() > 0 ? subtitle_->sizeHintForRow(0) : subtitle_->fontMetrics().height();
    subtitle_->setMinimumHeight(line * 2 + 2 * subtitle_->frameWidth());
    subtitle_->setMaximumHeight(line * 6 + 2 * subtitle_->frameWidth());
    filling_ = false;

    // The panes are cleared before ShowNotice writes into memos_[0], and before the first entry is
    // shown.
    for (QTextBrowser* memo : memos_) memo->clear();
    keywords_->clear();
    memo3_->clear();
    mutual_->hide();
    notebook_->hide();
    ShowNotice();
    // SelectEntry handles both cases: the list row already at 0 or not yet set.
    if (!entries_.Empty()) SelectEntry(0);
}

void TInterpWin::ShowNotice() {
    // No texts in this language: say so in the pane rather than leave it empty.
    if (texts_->Size() > 0 && textsProblem_.isEmpty() && listProblem_.isEmpty()) return;
    QString notice = Q(state_.Texts().NamedText(
        "INTERPRETATION", "NoTexts", "There are no interpretation texts in this language yet."));
    for (const QString& problem : {textsProblem_, listProblem_})
        if (!problem.isEmpty()) notice += QStringLiteral("\n\n") + problem;
    memos_[0]->setPlainText(notice);
}

void TInterpWin::ApplyWindowTokens() {
    // ApplyLook runs after the tokens, so the glyph labels are given their symbol font back.
    if (state_.Language().Active()) ApplyTokens(this, state_.Language());
    ApplyLook();
}

void TInterpWin::ApplyLook() {
    // The symbols always in the symbol font, whatever the screen font.
    QFont symbols(kSymbolFontFamily);
    symbols.setPixelSize(22);
    for (QLabel* l : aspectGlyphs_) l->setFont(symbols);
    symbolGlyph_->setFont(symbols);
    for (QLabel* l : relationGlyphs_) l->setFont(symbols);
    QPalette panel = textPanel_->palette();
    // Without a stored colour the panel takes the palette's base colour and the panes keep their
    // own base.
    const QColor background = ToQColor(state_.Setup().interpretationBackground, palette());
    panel.setColor(QPalette::Window, background.isValid() ? background : palette().base().color());
    textPanel_->setPalette(panel);
    for (QTextBrowser* memo : memos_) {
        QPalette p = memo->palette();
        if (background.isValid()) p.setColor(QPalette::Base, background);
        const QColor text = FontSettingColor(state_.Setup().interpretationFont, p);
        // The text colour is applied only when the font setting is marked as set.
        if (state_.Setup().interpretationFont.set && text.isValid())
            p.setColor(QPalette::Text, text);
        memo->setPalette(p);
    }
    QPalette meter = meter_->palette();
    const QColor bar = ToQColor(state_.Setup().graphColor, palette());
    // The meter bar takes the graph colour when that setting yields a valid colour.
    if (bar.isValid()) meter.setColor(QPalette::Highlight, bar);
    meter_->setPalette(meter);
}

std::optional<std::size_t> TInterpWin::CurrentIndex() const {
    const int row = subtitle_->currentRow();
    // No row, or a row beyond the entries, gives nothing, so callers never index past entries_.
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.Size()) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// An empty box (index -1) gives 0.
int TInterpWin::CurrentSection() const { return mainTitle_->currentIndex() + 1; }

void TInterpWin::SetCurrentPerson(int person) {
    if (person != 1 && person != 2) return;
    // The person is recorded even when nothing is shown; names are coloured only when an entry is
    // shown and the header is not on the aspect page.
    currentPerson_ = person;
    if (!CurrentIndex() || notebook_->currentIndex() == 0) return;
    // Positions: the current person's name stands out.
    const auto own = static_cast<std::size_t>(person - 1);
    names_[own]->setStyleSheet(QStringLiteral("color: %1").arg(kNavy.name()));
    names_[1 - own]->setStyleSheet(QStringLiteral("color: %1").arg(kGrey.name()));
}

void TInterpWin::SelectEntry(std::size_t index) {
    if (index >= entries_.Size()) return;
    // setCurrentRow emits currentRowChanged, whose handler shows the entry; when the row is
    // already current no signal comes, so it is shown directly here.
    if (subtitle_->currentRow() == static_cast<int>(index))
        ShowEntry(index);
    else
        subtitle_->setCurrentRow(static_cast<int>(index)); // shows it
}

void TInterpWin::SelectSection(int section) {
    if (section < 1 || section > interp::kSectionCount || entries_.Empty()) return;
    const std::size_t start = entries_.SectionStart(section);
    // An empty chapter only moves the chapter box; the shown entry stays.
    if (entries_.Count(section) == 0) {
        mainTitle_->setCurrentIndex(section - 1);
        return;
    }
    // ShowEntry then sets the chapter box from the entry's section.
    SelectEntry(start);
}

void TInterpWin::NextEntry() {
    // The last entry stops; there is no wrap-around.
    if (const auto i = CurrentIndex(); i && *i + 1 < entries_.Size()) SelectEntry(*i + 1);
}

void TInterpWin::PreviousEntry() {
    if (const auto i = CurrentIndex(); i && *i > 0) SelectEntry(*i - 1);
}

void TInterpWin::NextSection() {
    // Sections without entries are passed over; the last one stops.
    for (int s = CurrentSection() + 1; s <= interp::kSectionCount; ++s)
        if (entries_.Count(s) > 0) return SelectSection(s);
}

void TInterpWin::PreviousSection() {
    // Empty chapters are passed over backwards; the first chapter stops.
    for (int s = CurrentSection() - 1; s >= 1; --s)
        if (entries_.Count(s) > 0) return SelectSection(s);
}

void TInterpWin::FirstEntry() {
    if (!entries_.Empty()) SelectEntry(0);
}

void TInterpWin::LastEntry() {
    if (!entries_.Empty()) SelectEntry(entries_.Size() - 1);
}

bool TInterpWin::ShowCode(const std::string& code) {
    // Find prefers the current person's entry and falls back to the other's; with neither the
    // selection is left as it was and false is returned.
    const auto i = entries_.Find(code, currentPerson_);
    if (!i) return false;
    SelectEntry(*i);
    return true;
}

void TInterpWin::ShowEntry(std::size_t index) {
    if (index >= entries_.Size()) return;
    const interp::TEntry& entry = entries_[index];
    // The owner of the entry becomes the current person, so ShowCode searches that person first
    // afterwards.
    currentPerson_ = entry.owner;
    filling_ = true;
    // filling_ is raised around the programmatic chapter change.
    mainTitle_->setCurrentIndex(entries_.SectionOf(index) - 1);
    filling_ = false;
    // Each new entry starts with the mutual text closed.
    SetMutualOpen(false);
    ShowHeader(entry);

    interp::TComposedEntry composed;
    try {
        composed = interpreter_->Compose(pair_, entry);
    } catch (const std::exception&) {
        // A text that cannot be read leaves both panes empty.
        for (QTextBrowser* memo : memos_) memo->clear();
        // This return also skips the marks and the highlight request below.
        return;
    }
    if (composed.found) {
        // The owner's text goes into the owner's pane: for owner 2 the own text fills memos_[1]
        // and the partner text memos_[0].
        const auto own = static_cast<std::size_t>(entry.owner - 1);
        keywords_->setText(Q(composed.keywords));
        memos_[own]->setHtml(PaneHtml(composed.own));
        memos_[1 - own]->setHtml(PaneHtml(composed.partner));
        memo3_->setHtml(PaneHtml(composed.mutual));
        mutualBar_->setText(Q(composed.mutualCaption));
        // The mutual panel is shown only when there is mutual text.
        mutual_->setVisible(!composed.mutual.Empty());
    }

    const THoroscope* two = Chart(2);
    marks_ = EntryMarks(entry, state_.Chart(1), two);
    // The two marks go to the application state, which handles the highlighting.
    state_.RequestHighlight(marks_[0], marks_[1]);
}

QString TInterpWin::Glyph(std::string_view abbreviation) const {
    // Axes and the Descendant's ruler by their symbol numbers.
    static constexpr std::pair<std::string_view, int> kAxes[] = {
        {"AS", 33}, {"MC", 35}, {"DS", 34}, {"IC", 36}, {"DR", 38}};
    for (const auto& [code, symbol] : kAxes)
        if (abbreviation == code) return SymbolText(state_.Language().GlyphBySymbol(symbol));
    if (const auto sign = SignOfCode(abbreviation)) return SymbolText(SignGlyph(*sign));
    if (const auto point = PointOfCode(abbreviation)) return SymbolText(PointGlyph(*point));
    // Anything else, such as a house number, is shown as its own characters.
    return QString::fromLatin1(abbreviation.data(), static_cast<qsizetype>(abbreviation.size()));
}

void TInterpWin::ShowHeader(const interp::TEntry& entry) {
    // Icons, sound buttons, the meter and name colours are reset first, so nothing from the
    // previous entry remains.
    for (auto& side : icons_)
        for (QLabel* icon : side) icon->hide();
    for (QToolButton* b : soundButtons_) b->hide();
    meter_->hide();
    for (QLabel* name : names_) name->setStyleSheet({});
    const THoroscope* two = Chart(2);
    markers_ = MarkersOf(entry, state_.Chart(1), two);
    const interp::TParsedCode c = interp::ParseCode(entry.code);
    notebook_->show();
    // Aspects and point-to-point partner codes use the aspect page (0); every other code uses the
    // relation page (2).
    if (c.kind == interp::TCodeKind::Asps || c.PartnerIsPoint()) {
        notebook_->setCurrentIndex(0);
        aspectGlyphs_[0]->setText(Glyph(c.own));
        // A negative kind means no aspect glyph.
        aspectGlyphs_[1]->setText(markers_.kind >= 0 ? SymbolText(AspectGlyph(markers_.kind))
                                                     : QString());
        aspectGlyphs_[2]->setText(Glyph(c.other));
        if (markers_.meter) {
            // A negative strength shows as an empty meter.
            meter_->setValue(std::max(markers_.strength, 0));
            meter_->show();
        }
        if (c.PartnerIsPoint()) {
            for (QLabel* name : names_)
                name->setStyleSheet(QStringLiteral("color: %1").arg(kNavy.name()));
            // Side 0 shows the own point's icons and sound, side 1 the other point's.
            const std::array<std::string, 2> points = {c.own, c.other};
            for (std::size_t side = 0; side < 2; ++side) {
                const std::string& point = points[side];
                // The path is cleared first, so a point without markers or without a sound file
                // never plays an old sound.
                sounds_[side].clear();
                if (!interp::HasMarkers(point)) continue;
                const auto glyph = PointOfCode(point);
                // The loop draws markers_.icons icons and stops at once when the point has no
                // glyph.
                for (std::size_t i = 0; i < static_cast<std::size_t>(markers_.icons) && glyph;
                     ++i) {
                    icons_[side][i]->setPixmap(MarkerIcon(PointGlyph(*glyph), markers_.positive));
                    icons_[side][i]->show();
                }
                // Point "VE" with positive markers looks for "Sound/VE-Pos.wav" below the program
                // folder, with the case of the file name ignored.
                const std::string file =
                    "Sound/" + point + (markers_.positive ? "-Pos" : "-Neg") + ".wav";
                if (const auto path = FindFileIgnoringCase(state_.Folders().program, file)) {
                    sounds_[side] = PathText(*path);
#ifdef ZYN_HAVE_MULTIMEDIA
                    soundButtons_[side]->show();
#endif
                }
            }
        }
        return;
    }
    notebook_->setCurrentIndex(2);
    relationGlyphs_[0]->setText(Glyph(c.own));
    QString place = Glyph(c.other);
    // A two-character text with a leading zero loses it: "07" shows as "7".
    if (place.size() == 2 && place[0] == '0') place = place.mid(1);
    relationGlyphs_[1]->setText(place);
    // A house number reads in the text font.
    relationGlyphs_[1]->setFont(SignOfCode(c.other) ? aspectGlyphs_[0]->font() : font());
    // Only the relation page reaches SetCurrentPerson; the aspect page returns above.
    SetCurrentPerson(entry.owner);
}

void TInterpWin::PlaySound(std::size_t side) {
#ifdef ZYN_HAVE_MULTIMEDIA
    if (sounds_[side].isEmpty()) return;
    // Each click makes a new effect, which deletes itself once playback stops.
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(sounds_[side]));
    // Once per icon shown on that side.
    effect->setLoopCount(std::max(markers_.icons, 1));
    connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying()) effect->deleteLater();
    });
    effect->play();
#else
    (void)side;
#endif
}

QString TInterpWin::OwnText(int person) const {
    // Any person other than 1 or 2 gives an empty text.
    return person == 1 || person == 2 ? memos_[static_cast<std::size_t>(person - 1)]->toPlainText()
                                      : QString();
}
QString TInterpWin::Keywords() const { return keywords_->text(); }
QString TInterpWin::MutualText() const { return memo3_->toPlainText(); }
bool TInterpWin::MutualOpen() const { return !memo3_->isHidden(); }

void TInterpWin::SetMutualOpen(bool open) {
    // The text opens only when it has content; an empty document keeps it closed whatever was
    // asked.
    memo3_->setVisible(open && !memo3_->document()->isEmpty());
    // The arrow follows the actual state: up while open, down while closed.
    mutualBar_->setArrowType(MutualOpen() ? Qt::UpArrow : Qt::DownArrow);
}

bool TInterpWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // A click in either pane closes the mutual text.
        if (watched == memos_[0]->viewport() || watched == memos_[1]->viewport())
            SetMutualOpen(false);
        for (std::size_t side = 0; side < 2; ++side)
            if (watched == names_[side]) SetCurrentPerson(static_cast<int>(side) + 1);
    } else if (event->type() == QEvent::Leave && watched == mutual_) {
        SetMutualOpen(false);
    }
    // The event is always passed on, so the watched widgets still handle it.
    return QWidget::eventFilter(watched, event);
}

// The panes have no context menu of their own, so Qt passes a right-click in them on to this
// window and this menu.
void TInterpWin::contextMenuEvent(QContextMenuEvent* event) { popup_->popup(event->globalPos()); }

void TInterpWin::showEvent(QShowEvent* event) {
    // The frame translates the window before showing it: the symbols keep their font.
    ApplyLook();
    QWidget::showEvent(event);
}

void TInterpWin::ChooseFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, memos_[0]->font(), this);
    if (!ok) return;
    // The chosen font goes to both panes and the mutual text, and is saved with the current text
    // colour.
    for (QTextBrowser* box : {memos_[0], memos_[1], memo3_}) box->setFont(chosen);
    state_.Setup().interpretationFont =
        CaptureFontSetting(chosen, memos_[0]->palette().color(QPalette::Text));
}

void TInterpWin::ChooseBackground() {
    const QColor chosen =
        QColorDialog::getColor(textPanel_->palette().color(QPalette::Window), this);
    // A cancelled dialog gives an invalid colour and changes nothing.
    if (!chosen.isValid()) return;
    state_.Setup().interpretationBackground = FromQColor(chosen);
    ApplyLook();
}

void RegisterInterpWin(TWindowRegistry& registry) {
    // The window is registered under kSection; each call of the factory creates a new window
    // without a parent.
    registry.Register(QString::fromLatin1(TInterpWin::kSection),
                      [](TAppState& state) -> QWidget* { return new TInterpWin(state); });
}

} // namespace zyn
