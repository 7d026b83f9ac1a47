// The relationship report: a cover with the introduction, the chapters
// General Background, Soul Mate, Love and Sex and Other Issues with the
// texts of both partners side by side, the summary of grades and the
// compatibility graph, drawn straight onto the engine's open document.
// Texts come only through the interpretation's composition.
#pragma once

#include "analysis/orblevels.h"
#include "interp/chartfacts.h"
#include "interp/compose.h"
#include "print/linebreak.h"
#include "print/printer.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {
class THoroscope;
}

namespace zyn::print {

struct TReportOptions {
    // "Interpretation Summary": the grades of elements, modalities and areas
    // in place of the cover and the chapters. Otherwise ("Full
    // Interpretation") the cover and the chapters chosen below.
    bool summary = false;
    bool cover = true; // the title, the logo and the introduction
    bool generalBackground = true, soulMate = true, loveAndSex = true, otherIssues = true;
    bool relationshipAnalysis = true; // the contacts between the charts
    bool compatibilityGraph = true;   // "Q52" and the graph at the end
    // The pauses between chapters, meant for a physical printer's spooler;
    // a file is written straight through.
    bool pacing = false;
    // Told of every text line drawn: page number, left x, top y, the line.
    std::function<void(int page, int x, int y, const TLine& line)> onLine;
    // Adds the parts printed before the report (the chart pages).
    std::function<void(TPrintJobParts&)> chartPages;
};

// What the report reads; everything is borrowed for the report's life. The
// charts are calculated and linked to each other.
struct TReportSources {
    THoroscope* one = nullptr; // the graphs watch the charts, hence not const
    THoroscope* two = nullptr;
    const interp::TInterpreter* interpreter = nullptr;
    TOrbLevels orbLevels;
};

class TReport {
public:
    TReport(TZynPrinter& engine, const TReportSources& sources, const TReportOptions& options);
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // Prints the whole report; false when it was cancelled.
    bool Print();
    // The header title of later pages: "Relationship analysis for A and B".
    QString Title() const { return title_; }

private:
    struct Block; // composed text of one target
    enum class Target { One, Two, Common };

    const std::string& Token(int n) const;
    bool Running();
    bool Full() const;
    void StartReportPage();
    void Pause(int seconds);

    // Composition.
    std::string PersonKey(int owner, const std::string& code) const;
    std::string CommonKey(const std::string& code) const;
    std::string SignPair(const std::string& point) const;

    // Layout.
    std::vector<TLine> Lines(const std::string& block, int width, const QFont& font) const;
    QFont Styled(const QFont& base, const TLine& line) const;
    void DrawLine(int x, int y, const TLine& line, const QColor& color);
    bool KeepWithNext(const std::vector<TLine>& lines, std::size_t i) const;
    void Paired(const std::string& one, const std::string& two);
    void Framed(const std::string& block, int planet, const QColor& rule);
    void Band(const std::string& block, const QColor& colour);
    void Boxed(const std::string& block);
    void Plain(const std::string& block, int indent = 5);
    void Bullet(const std::string& block);
    void ChapterTitle(const QString& text, int points);

    // Content.
    void Cover();
    void GeneralBackground();
    void SoulMate();
    void LoveAndSex();
    void OtherIssues();
    void PlanetUnit(const std::string& p, const QColor& band);
    void AspectUnit(const std::string& p);
    void ContactUnit(const std::string& p);
    void Summary();
    void SummaryItem(const std::vector<std::string>& keys, const std::function<void()>& extra);
    void CompatibilityGraph();
    bool Contacts() const { return options_.relationshipAnalysis; }

    TZynPrinter& engine_;
    TReportSources sources_;
    TReportOptions options_;
    const interp::TInterpreter& interp_;
    std::unique_ptr<interp::THoroscopeFacts> factsA_, factsB_;
    interp::TChartPair pair_;
    QString title_;
    QFont body_, title_font_, subtitle_, header_;
    int left_ = 0, right_ = 0, headerY_ = 0, footerY_ = 0, rightColumnX_ = 0, halfWidth_ = 0;
    int lineHeight_ = 0, titleHeight_ = 0;
    int reportX_ = 0, reportY_ = 0;
    bool firstReportPage_ = true, titleInHeader_ = false, running_ = true;
};

} // namespace zyn::print

namespace zyn::print {
// Loads the symbol fonts the report's glyphs and graphs use; true when all
// are there.
bool EnsureReportFonts();
} // namespace zyn::print
