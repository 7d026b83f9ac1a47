// The read-more bar under a graph: a white bar with a caption and a small
// button at its right end that opens a help text box; and the box itself.
#pragma once

#include <QFrame>

class QLabel;
class QTextBrowser;
class QToolButton;

namespace zyn {

class TReadMoreBar : public QFrame {
    Q_OBJECT
public:
    // `button` names the button (its object name).
    TReadMoreBar(const QString& name, const QString& button, QWidget* parent);
    void SetCaption(const QString& text);
    QString Caption() const;
    QToolButton* Button() const { return button_; }
    QLabel* Label() const { return label_; }
    // The width the caption and button need.
    int NeededWidth() const;

signals:
    void clicked(); // on the bar itself, not its button

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QToolButton* button_;
};

// A help text box: white, black, read-only, hidden at start.
QTextBrowser* MakeHelpBox(const QString& name, QWidget* parent);

} // namespace zyn
