// TCompGraph: the compatibility page of the view window. It scores the two
// partners on its own copies of their charts (with the widest orb set, so
// that every contact the three orb levels know is found), and turns clicks
// on the graph into interpretation texts: the contacts of a bar stripe, the
// pair's overall harmony and tension, the two signs of a need's point and a
// summary of one partner's need.
#pragma once

#include "analysis/ui/graphtexts.h"
#include "calc/horoscope.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QMenu;
class QTextBrowser;

namespace zyn {

class TAppState;
class TCompatibility;
class TReadMoreBar;

class TCompGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 22;

    explicit TCompGraph(TAppState& state, QWidget* parent = nullptr);
    ~TCompGraph() override;

    // Copies the partners into the page's charts, loads the orb levels,
    // scores and translates.
    void RefreshGraph();
    void ApplyTexts();

    TCompatibility* Graph() const { return graph_; }
    THoroscope& Chart(int person) { return person == 2 ? *chart2_ : *chart1_; }
    // The contact menu of the last stripe click (null before the first).
    QMenu* ContactMenu() const { return menu_; }
    TReadMoreBar* ReadMoreBar() const { return panel1_; }
    QTextBrowser* HelpBox() const { return memo1_; }

    // The text of a click, as the dialog shows it (kept for the caller after
    // the dialog closed).
    struct Shown {
        QString keyword, text;
        bool keywordRow = false, meter = false;
        int meterValue = 0;
        std::string code;
        int subject = 0;
    };
    const Shown& LastShown() const { return lastShown_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LayOut();
    void ToggleHelp();
    void BarClick(int user, int bar, int sec, const QString& portion, const QPoint& at);
    // `contact`: index into the clicked stripe's contact list, for a stripe.
    void ShowGraphText(int contact);
    QStringList AddPairLines(int bar, int user);
    QString Token(int n, const char* fallback) const;

    TAppState& state_;
    TGraphTexts texts_;
    std::unique_ptr<THoroscope> chart1_, chart2_;
    TCompatibility* graph_;
    TReadMoreBar* panel1_;
    QTextBrowser* memo1_;
    QMenu* menu_ = nullptr;

    // The last click and the codes it leads to.
    int userNum_ = 0, barNum_ = 0, secNum_ = 0;
    QString portion_;
    bool keywordOn_ = false, meterOn_ = false;
    std::string mainCode_, altCode_, bandCode_;
    Shown lastShown_;
};

} // namespace zyn
