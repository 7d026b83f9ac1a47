// The modal message windows through which dialogs ask questions and report
// problems. Texts come from the language tokens (shell/texts.h).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zyn {

enum class MsgResult { Ok, Cancel, Yes, No };

// Asks a yes/no question; true on Yes. Escape and closing give false.
bool AskConfirmation(const QString& text);
// A notice with one OK button; Escape and closing give Cancel.
MsgResult ShowInformation(const QString& text, const QString& caption = {});
// The callers pass the main window's caption as `caption`.
MsgResult MessageOkCancel(const QString& text, const QString& caption);
MsgResult MessageOk(const QString& text, const QString& caption);
MsgResult MessageYesNo(const QString& text, const QString& caption);

// What a message window would show. A responder installed for tests and for
// runs without a screen answers instead of the window; returning nothing lets
// the window open as usual.
struct MessageRequest {
    enum class Kind { Confirmation, Information, OkCancel, Ok, YesNo };
    Kind kind;
    QString caption;
    QString text;
    QStringList buttons; // visible button texts, left to right
};
using MessageResponder = std::function<std::optional<MsgResult>(const MessageRequest&)>;
// Returns the responder that was installed before.
MessageResponder SetMessageResponder(MessageResponder responder);

// The kept confirmation and information window.
class TExtDlg : public QDialog {
    Q_OBJECT
public:
    explicit TExtDlg(QWidget* parent = nullptr);

    enum class Mode { Confirmation, Information };
    // Sets texts, icon and buttons for one use.
    void Prepare(Mode mode, const QString& text, const QString& caption);
    MessageRequest Request() const;
    MsgResult Result() const { return result_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Finish(MsgResult r);

    Mode mode_ = Mode::Information;
    QLabel* icon_;
    QLabel* text_;
    QPushButton* first_;  // "&Yes" or "&OK"
    QPushButton* second_; // "&No"
    QPushButton* third_;  // "&Cancel": kept hidden
    MsgResult result_ = MsgResult::Cancel;
};

// A message window made for one message and destroyed after it: an icon, the
// text in a read-only field and two buttons translated by their tokens.
class TShowMsg : public QDialog {
    Q_OBJECT
public:
    TShowMsg(MessageRequest::Kind kind, const QString& text, const QString& caption,
             QWidget* parent = nullptr);

    MessageRequest Request() const;
    MsgResult Result() const { return result_; }
    // Applies the button tokens again (on creation and whenever shown).
    void Translate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Button {
        QPushButton* widget;
        int token;
        QString fallback;
        MsgResult result;
    };
    MessageRequest::Kind kind_;
    QPlainTextEdit* text_;
    std::vector<Button> buttons_;
    MsgResult result_ = MsgResult::Cancel;
};

} // namespace zyn
