// TEMGraph: the element and modality page of the view window. A click on a
// bar opens the text of that partner's element or modality and how it meets
// the other partner's.
#pragma once

#include "analysis/ui/graphtexts.h"

#include <QString>
#include <QWidget>

#include <string>

class QTextBrowser;

namespace zyn {

class TAppState;
class TBalanceGraph;
class TElement;
class TModality;
class TReadMoreBar;

class TEMGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 52;

    explicit TEMGraph(TAppState& state, QWidget* parent = nullptr);
    ~TEMGraph() override;

    // Gives both graphs the partners' charts, computes and translates.
    void RefreshGraph();
    void ApplyTexts();

    TModality* Modality() const { return modality_; }
    TElement* Element() const { return element_; }
    TReadMoreBar* ModalityBar() const { return panel1_; }
    TReadMoreBar* ElementBar() const { return panel2_; }
    QTextBrowser* ModalityHelp() const { return memo2_; }
    QTextBrowser* ElementHelp() const { return memo1_; }

    // The text of the last bar click, as the dialog shows it.
    struct Shown {
        QString keyword, text;
        bool keywordRow = false, meter = false;
        std::string codes[2];
        int subject = 0;
    };
    const Shown& LastShown() const { return lastShown_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayOut();
    void ToggleModalityHelp();
    void ToggleElementHelp();
    void HideHelp();
    void BarClick(TBalanceGraph& graph, int user, int group, int score);
    QString Token(int n, const char* fallback) const;

    TAppState& state_;
    TGraphTexts texts_;
    TModality* modality_;
    TReadMoreBar* panel1_;
    TElement* element_;
    TReadMoreBar* panel2_;
    QTextBrowser* memo2_; // modality help, under panel1_
    QTextBrowser* memo1_; // element help, above panel2_
    Shown lastShown_;
};

} // namespace zyn
