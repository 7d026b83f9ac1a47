// TfrmInterp: the small modal window in which the graph pages show the text
// of a click: a keyword row, the text and, for a single contact, its
// strength on a bar meter.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTextBrowser;

namespace zyn {

class TAppState;

class TfrmInterp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCaptionToken = 1225;
    static constexpr int kKeywordToken = 1228;

    // Sized to 80 % of the main window's client area (less its docked button
    // bar) and centred on it; `parent` is any window inside the main window.
    TfrmInterp(TAppState& state, QWidget* parent);

    void SetKeyword(const QString& text);
    QString Keyword() const;
    void SetText(const QString& text);
    QString Text() const;
    // The keyword row shows only when asked for and holding a keyword.
    void SetKeywordWanted(bool on) { keywordWanted_ = on; }
    bool KeywordRowShown() const;
    // The meter and its panel.
    void SetMeterVisible(bool on);
    bool MeterVisible() const;
    void SetMeterValue(int value); // 0..100
    int MeterValue() const { return meterValue_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* panel3_;  // keyword row
    QLabel* label3_;   // "Keyword:"
    QLineEdit* edit3_; // the keyword
    QFrame* panel1_;   // the text area
    QTextBrowser* memo2_;
    QWidget* panel6_; // right-hand column
    QWidget* panel4_; // holds the meter
    QProgressBar* meter_;
    int meterValue_ = 0;
    bool meterVisible_ = true;
    bool keywordWanted_ = true;
};

} // namespace zyn
