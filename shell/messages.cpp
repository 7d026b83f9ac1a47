#include "shell/messages.h"

#include "shell/texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zyn {
namespace {

MessageResponder& Responder() {
    static MessageResponder responder;
    return responder;
}

std::optional<MsgResult> AskResponder(const MessageRequest& request) {
    if (const auto& r = Responder()) return r(request);
    return std::nullopt;
}

QPixmap StandardIcon(QStyle::StandardPixmap which) {
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}

QWidget* DialogParent() { return QApplication::activeWindow(); }

QStringList VisibleTexts(std::initializer_list<const QPushButton*> buttons) {
    QStringList texts;
    for (const QPushButton* b : buttons)
        if (!b->isHidden()) texts << b->text();
    return texts;
}

} // namespace

MessageResponder SetMessageResponder(MessageResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

// ---- TExtDlg -----------------------------------------------------------------

TExtDlg::TExtDlg(QWidget* parent)
    : QDialog(parent)
    , icon_(new QLabel(this))
    , text_(new QLabel(this))
    , first_(new QPushButton(this))
    , second_(new QPushButton(this))
    , third_(new QPushButton(this)) {
    setObjectName(QStringLiteral("ExtDlg"));
    setModal(true);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMinimumWidth(280);
    icon_->setAlignment(Qt::AlignTop);

    auto* body = new QHBoxLayout;
    body->addWidget(icon_);
    body->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first_);
    row->addWidget(second_);
    row->addWidget(third_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);

    third_->hide();
    connect(first_, &QPushButton::clicked, this,
            [this] { Finish(mode_ == Mode::Confirmation ? MsgResult::Yes : MsgResult::Ok); });
    connect(second_, &QPushButton::clicked, this, [this] { Finish(MsgResult::No); });
    connect(third_, &QPushButton::clicked, this, [this] { Finish(MsgResult::Cancel); });
    // Escape and the close box leave the result at Cancel.
    connect(this, &QDialog::rejected, this, [this] { result_ = MsgResult::Cancel; });
}

void TExtDlg::Prepare(Mode mode, const QString& text, const QString& caption) {
    mode_ = mode;
    result_ = MsgResult::Cancel;
    text_->setText(text);
    third_->setText(TokenText(1037, tr("&Cancel")));
    third_->hide();
    if (mode == Mode::Confirmation) {
        setWindowTitle(TokenText(977, tr("Confirmation")));
        icon_->setPixmap(StandardIcon(QStyle::SP_MessageBoxQuestion));
        first_->setText(TokenText(506, tr("&Yes")));
        second_->setText(TokenText(507, tr("&No")));
        second_->show();
    } else {
        setWindowTitle(caption.isEmpty() ? TokenText(977, tr("Information"))
                                         : TokenText(1099, caption));
        icon_->setPixmap(StandardIcon(QStyle::SP_MessageBoxInformation));
        first_->setText(TokenText(1038, tr("&OK")));
        second_->hide();
    }
    first_->setDefault(true);
    adjustSize();
}

MessageRequest TExtDlg::Request() const {
    return {mode_ == Mode::Confirmation ? MessageRequest::Kind::Confirmation
                                        : MessageRequest::Kind::Information,
            windowTitle(), text_->text(), VisibleTexts({first_, second_, third_})};
}

void TExtDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    first_->setFocus();
}

void TExtDlg::Finish(MsgResult r) {
    result_ = r;
    done(r == MsgResult::Cancel ? QDialog::Rejected : QDialog::Accepted);
}

namespace {

// Created on first use and kept for the run; QPointer notices when its parent
// took it along.
TExtDlg& ExtDlg() {
    static QPointer<TExtDlg> dialog;
    if (!dialog) dialog = new TExtDlg(DialogParent());
    return *dialog;
}

MsgResult RunExtDlg(TExtDlg::Mode mode, const QString& text, const QString& caption) {
    TExtDlg& dlg = ExtDlg();
    dlg.Prepare(mode, text, caption);
    if (auto answer = AskResponder(dlg.Request())) return *answer;
    dlg.exec();
    return dlg.Result();
}

} // namespace

bool AskConfirmation(const QString& text) {
    return RunExtDlg(TExtDlg::Mode::Confirmation, text, {}) == MsgResult::Yes;
}

MsgResult ShowInformation(const QString& text, const QString& caption) {
    return RunExtDlg(TExtDlg::Mode::Information, text, caption);
}

// ---- TShowMsg ----------------------------------------------------------------

TShowMsg::TShowMsg(MessageRequest::Kind kind, const QString& text, const QString& caption,
                   QWidget* parent)
    : QDialog(parent)
    , kind_(kind)
    , text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ShowMsg"));
    setModal(true);
    setWindowTitle(caption);
    text_->setReadOnly(true);
    text_->setPlainText(text);
    text_->setFrameShape(QFrame::NoFrame);
    text_->viewport()->setAutoFillBackground(false);
    text_->setMinimumSize(320, 90);

    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignTop);
    icon->setPixmap(StandardIcon(kind == MessageRequest::Kind::Ok ? QStyle::SP_MessageBoxInformation
                                                                  : QStyle::SP_MessageBoxQuestion));
    switch (kind) {
    case MessageRequest::Kind::YesNo:
        buttons_ = {{nullptr, 27, tr("&Yes"), MsgResult::Yes},
                    {nullptr, 28, tr("&No"), MsgResult::No}};
        break;
    case MessageRequest::Kind::Ok:
        buttons_ = {{nullptr, 0, tr("&OK"), MsgResult::Ok}};
        break;
    default:
        buttons_ = {{nullptr, 506, tr("&OK"), MsgResult::Ok},
                    {nullptr, 799, tr("&Cancel"), MsgResult::Cancel}};
        break;
    }

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (Button& b : buttons_) {
        b.widget = new QPushButton(this);
        row->addWidget(b.widget);
        const MsgResult r = b.result;
        connect(b.widget, &QPushButton::clicked, this, [this, r] {
            result_ = r;
            done(r == MsgResult::Cancel ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    buttons_.front().widget->setDefault(true);
    // Escape and the close box give Cancel.
    connect(this, &QDialog::rejected, this, [this] { result_ = MsgResult::Cancel; });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(row);
    Translate();
}

void TShowMsg::Translate() {
    for (Button& b : buttons_)
        b.widget->setText(b.token != 0 ? TokenText(b.token, b.fallback) : b.fallback);
}

MessageRequest TShowMsg::Request() const {
    QStringList texts;
    for (const Button& b : buttons_) texts << b.widget->text();
    return {kind_, windowTitle(), text_->toPlainText(), texts};
}

void TShowMsg::showEvent(QShowEvent* e) {
    Translate();
    QDialog::showEvent(e);
    buttons_.front().widget->setFocus();
}

namespace {

MsgResult RunShowMsg(MessageRequest::Kind kind, const QString& text, const QString& caption) {
    TShowMsg dlg(kind, text, caption, DialogParent());
    if (auto answer = AskResponder(dlg.Request())) return *answer;
    dlg.exec();
    return dlg.Result();
}

} // namespace

MsgResult MessageOkCancel(const QString& text, const QString& caption) {
    return RunShowMsg(MessageRequest::Kind::OkCancel, text, caption);
}
MsgResult MessageOk(const QString& text, const QString& caption) {
    return RunShowMsg(MessageRequest::Kind::Ok, text, caption);
}
MsgResult MessageYesNo(const QString& text, const QString& caption) {
    return RunShowMsg(MessageRequest::Kind::YesNo, text, caption);
}

} // namespace zyn
