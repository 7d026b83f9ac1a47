/*
 * Builds the modal message window for one request and runs the five message operations through
 * ShowMessage. ShowMessage first builds a TMessageWindow and offers its Request to the state's
 * responder. If the responder answers, that answer is returned and the window never opens;
 * otherwise exec runs the dialog and Result reports the choice. Each kind maps to a fixed row of
 * buttons that carry a token property, and Translate, called in the constructor and again at each
 * show, applies the language's tokens and sets the caption by kind. result_ starts as Cancel and
 * is overwritten by a click or by rejection.
 */
#include "shell/messages.h"

#include "settings/qt/settings_qt.h"
#include "shell/appstate.h"
#include "shell/texts.h"
#include "shell/tokens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zyn {
namespace {

using Kind = MessageRequest::Kind;

// One button of a kind: the token Translate may use for its text, the fallback text with its &
// accelerator mark, and the result a click reports.
struct ButtonDef {
    int token; // 0: the built-in text always
    const char* text;
    MsgResult result;
};

// Returns the buttons of a kind in left-to-right order; the first one becomes the default and
// takes focus. A Kind value outside the listed cases yields no buttons.
std::vector<ButtonDef> ButtonsOf(Kind kind) {
    switch (kind) {
    case Kind::Confirmation:
        return {{tok::kYes, "&Yes", MsgResult::Yes}, {tok::kNo, "&No", MsgResult::No}};
    case Kind::Information:
        return {{tok::kOk, "&OK", MsgResult::Ok}};
    case Kind::OkCancel:
        return {{tok::kYes, "&OK", MsgResult::Ok},
                {tok::kCancelShort, "&Cancel", MsgResult::Cancel}};
    case Kind::Ok:
        return {{0, "&OK", MsgResult::Ok}};
    case Kind::YesNo:
        return {{tok::kYesShort, "&Yes", MsgResult::Yes}, {tok::kNoShort, "&No", MsgResult::No}};
    }
    return {};
}

} // namespace

TMessageWindow::TMessageWindow(Kind kind, const QString& text, const QString& caption,
                               const TLanguage& language, QWidget* parent)
    : QDialog(parent)
    , kind_(kind)
    , caption_(caption)
    , language_(language)
    , text_(new QLabel(text, this)) {
    setObjectName(QStringLiteral("MessageWindow"));
    setModal(true);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMinimumWidth(280);

    // Information and Ok show the information icon; Confirmation, OkCancel and YesNo show the
    // question icon.
    const bool notice = kind == Kind::Information || kind == Kind::Ok;
    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignTop);
    // The pixmap takes the current style's message-box icon size, so it matches the style in use.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(style()
                        ->standardIcon(notice ? QStyle::SP_MessageBoxInformation
                                              : QStyle::SP_MessageBoxQuestion)
                        .pixmap(size, size));

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    // Stretch factor 1 lets the text take all the width left beside the icon.
    body->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const ButtonDef& def : ButtonsOf(kind)) {
        auto* b = new QPushButton(QString::fromLatin1(def.text), this);
        // The token is stored on the widget under kTokenProperty, which is how the tokens applied
        // in Translate reach each button.
        b->setProperty(kTokenProperty, def.token);
        row->addWidget(b);
        // The result is copied out before capture because def refers into the temporary vector,
        // which ends with the loop while the connection lives on.
        const MsgResult r = def.result;
        connect(b, &QPushButton::clicked, this, [this, r] {
            result_ = r;
            // Cancel ends the dialog as Rejected, so the rejected handler below also runs and sets
            // Cancel again; every other result ends it as Accepted.
            done(r == MsgResult::Cancel ? QDialog::Rejected : QDialog::Accepted);
        });
        buttons_.push_back({b, r});
    }
    // The first button is the default, so Enter chooses Yes or OK.
    buttons_.front().widget->setDefault(true);
    // Escape and the close box give Cancel.
    connect(this, &QDialog::rejected, this, [this] { result_ = MsgResult::Cancel; });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);
    // Translating here as well as in showEvent makes Request report translated texts even when a
    // responder answers and the window is never shown.
    Translate();
}

void TMessageWindow::Translate() {
    ApplyTokens(this, language_);
    switch (kind_) {
    case Kind::Confirmation:
        setWindowTitle(TokenOr(language_, tok::kConfirmationCaption, tr("Confirmation")));
        break;
    case Kind::Information:
        // For Information, an empty caption falls back to the Information text; a given caption is
        // looked up under its own token, with the caption itself passed as the fallback.
        setWindowTitle(caption_.isEmpty()
                           ? TokenOr(language_, tok::kConfirmationCaption, tr("Information"))
                           : TokenOr(language_, tok::kInformationCaption, caption_));
        break;
    default:
        // OkCancel, Ok and YesNo show the caption exactly as given.
        setWindowTitle(caption_);
        break;
    }
}

MessageRequest TMessageWindow::Request() const {
    QStringList texts;
    // Texts are read back from the widgets, so they are the translated ones, in layout order.
    for (const Button& b : buttons_) texts << b.widget->text();
    return {kind_, windowTitle(), text_->text(), texts};
}

void TMessageWindow::showEvent(QShowEvent* e) {
    // Translating again on each show picks up a language change made after construction, since
    // language_ is held by reference.
    Translate();
    QDialog::showEvent(e);
    // Focus is set after the base showEvent, on the same first button that is the default.
    buttons_.front().widget->setFocus();
}

MsgResult ShowMessage(TAppState& state, Kind kind, const QString& text, const QString& caption) {
    // The window is built before the responder is asked because Request reads the translated texts
    // from its widgets.
    TMessageWindow window(kind, text, caption, state.Language(), QApplication::activeWindow());
    // A responder that returns nothing lets the window open; one that returns a result replaces
    // the user's choice entirely.
    if (const auto& responder = state.Responder())
        if (auto answer = responder(window.Request())) return *answer;
    window.exec();
    return window.Result();
}

bool AskConfirmation(TAppState& state, const QString& text) {
    // Any result but Yes, including Cancel from Escape or the close box, counts as No.
    return ShowMessage(state, Kind::Confirmation, text) == MsgResult::Yes;
}
MsgResult ShowInformation(TAppState& state, const QString& text, const QString& caption) {
    return ShowMessage(state, Kind::Information, text, caption);
}
MsgResult MessageOkCancel(TAppState& state, const QString& text, const QString& caption) {
    return ShowMessage(state, Kind::OkCancel, text, caption);
}
MsgResult MessageOk(TAppState& state, const QString& text, const QString& caption) {
    return ShowMessage(state, Kind::Ok, text, caption);
}
MsgResult MessageYesNo(TAppState& state, const QString& text, const QString& caption) {
    return ShowMessage(state, Kind::YesNo, text, caption);
}

} // namespace zyn
