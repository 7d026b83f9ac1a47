// The modal message windows through which windows ask questions and report
// problems: one window class behind the five operations. The texts of the
// buttons and captions are language tokens (shell/tokens.h).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace zyn {

class TAppState;
class TLanguage;

enum class MsgResult { Ok, Cancel, Yes, No };

// Asks a yes/no question; true on Yes. Escape and closing give false.
bool AskConfirmation(TAppState& state, const QString& text);
// A notice with one OK button; Escape and closing give Cancel.
MsgResult ShowInformation(TAppState& state, const QString& text, const QString& caption = {});
// The callers pass the main window's caption as `caption`.
MsgResult MessageOkCancel(TAppState& state, const QString& text, const QString& caption);
MsgResult MessageOk(TAppState& state, const QString& text, const QString& caption);
MsgResult MessageYesNo(TAppState& state, const QString& text, const QString& caption);

// What a message window shows. The state's responder (TAppState::
// SetMessageResponder) sees every request first; an answer from it replaces
// the window, nothing lets the window open.
struct MessageRequest {
    enum class Kind { Confirmation, Information, OkCancel, Ok, YesNo };
    Kind kind;
    QString caption;
    QString text;
    QStringList buttons; // button texts, left to right
};
using MessageResponder = std::function<std::optional<MsgResult>(const MessageRequest&)>;

// The one implementation of the five operations above.
MsgResult ShowMessage(TAppState& state, MessageRequest::Kind kind, const QString& text,
                      const QString& caption = {});

// A message window made for one message: an icon, the text and the buttons
// of its kind. Escape and the close box give Cancel.
class TMessageWindow : public QDialog {
    Q_OBJECT
public:
    TMessageWindow(MessageRequest::Kind kind, const QString& text, const QString& caption,
                   const TLanguage& language, QWidget* parent = nullptr);

    MessageRequest Request() const;
    MsgResult Result() const { return result_; }
    // Applies the tokens of the caption and the buttons.
    void Translate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Button {
        QPushButton* widget;
        MsgResult result;
    };
    MessageRequest::Kind kind_;
    QString caption_;
    const TLanguage& language_;
    QLabel* text_;
    std::vector<Button> buttons_;
    MsgResult result_ = MsgResult::Cancel;
};

} // namespace zyn
