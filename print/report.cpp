/*
 * Composes and lays out a two-person report on the engine's current device. Print takes the
 * margins and line heights from the engine's geometry and fonts, opens the first report page, then
 * runs the summary or the chosen chapters, and finally the compatibility graph. Each chapter
 * builds marked-up text blocks from the interpreter's records (PersonKey, CommonKey, SignPair). It
 * hands them to layout methods (Paired, Framed, Band, Boxed, Plain, Bullet), which break them into
 * lines, draw them on pages in range and call StartReportPage when a page fills. Running is
 * checked throughout, and once a cancellation is seen every method returns early and Print answers
 * false.
 */
#include "print/report.h"

#include "analysis/balance.h"
#include "analysis/compatibility.h"
#include "analysis/ui/balancecontrol.h"
#include "analysis/ui/compatibilitycontrol.h"
#include "analysis/ui/drawing.h"
#include "calc/horoscope.h"
#include "calc/resources.h"
#include "interp/codes.h"
#include "interp/graphcodes.h"
#include "interp/personalise.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>

namespace zyn::print {

using namespace zyn::interp;

namespace {

// Tokens of the report.
namespace tk {
// Each constant is a token number passed to Token, which returns that text from the interpreter's
// words.
constexpr int kProgram = 977, kAnalysis = 985, kForTitle = 981, kSingleTitle = 982, kAnd = 1011;
constexpr int kGeneral = 973, kSoulMate = 974, kLoveSex = 975, kOther = 976;
constexpr int kPrintingGeneral = 980, kPrintingSoulMate = 986, kPrintingLove = 987,
              kPrintingOther = 988, kPrintingCover = 992;
constexpr int kPage = 989, kPageError = 990;
constexpr int kSummaryTitle = 1100, kSummarySubtitle = 1102, kImportantContacts = 1103;
} // namespace tk

// AspectUnit and ContactUnit walk these points in this order, and that order sets the order of the
// texts in each unit.
constexpr std::array<std::string_view, 10> kTenPlanets = {"SU", "MO", "ME", "VE", "MA",
                                                          "JU", "SA", "UR", "NE", "PL"};
// Print places the right text column this far past the middle split, and CompatibilityGraph uses
// the same gap between the two balance graphs.
constexpr int kColumnGap = 50; // pixels between the two text columns
// Plain indents bullet text by this much, and Bullet draws its star halfway into the indent.
constexpr int kBulletIndent = 200;

// Pairs the chapters leave to the other point's side.
bool Skipped(std::string_view p, std::string_view q, bool contacts) {
    const auto in = [&](std::initializer_list<std::string_view> list) {
        return std::find(list.begin(), list.end(), q) != list.end();
    };
    // Each listed pair is written once, from the other point's side. For example, p "SU" with q
    // "VE" answers true here, and the pair comes out when p is "VE" and q is "SU", because "VE"
    // has no rule.
    if (p == "ME") return in({"VE", "MA", "SU", "MO"});
    // "IC" counts only when contacts is true, so AspectUnit never skips anything for it.
    if (p == "JU" || p == "SA" || (contacts && p == "IC")) return in({"VE", "MA", "SU", "MO"});
    if (p == "MO") return in({"VE", "MA", "SU"});
    if (p == "SU") return in({"VE", "MA"});
    if (p == "MA") return q == "VE";
    return false;
}

// Turns the enumerator into the single character that text keys are built from and compared
// against.
char H(Harmony h) { return static_cast<char>(h); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Blocks are plain text with the layout's markup; a text that happens to
// hold the markup characters keeps them as ordinary letters.
std::string Escaped(std::string text) {
    // The backtick (a line break) and the pipe (heading/title separator in Bold) are the markup
    // characters; for example "a|b" becomes "a'b".
    for (char& c : text)
        if (c == '`' || c == '|') c = '\'';
    return text;
}

// Opens with a backtick break so the heading starts its own line; the title, if any, follows the
// heading after " | ", inside the same bold markers.
std::string Bold(const std::string& heading, const std::string& title = {}) {
    std::string s = " ` BoldStart " + Escaped(heading);
    if (!title.empty()) {
        s += " | ";
        s += Escaped(title);
    }
    return s + " BoldEnd ";
}

std::string Paragraphs(const TPane& pane) {
    std::string s;
    for (const TParagraph& p : pane.paragraphs) {
        // A paragraph whose text is only spaces and line breaks is dropped together with its
        // heading.
        if (p.text.find_first_not_of(" \r\n") == std::string::npos) continue; // a bare heading
        if (!p.heading.empty()) s += Bold(p.heading);
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict)
        // on a literal followed by a temporary string.
        s += ' ';
        s += Escaped(p.text);
        // Each paragraph ends with a break so the next one starts on a new line.
        s += " ` ";
    }
    return s;
}

// Grade of a summary raw score.
char AreaGrade(double score) { return PercentBand(score); }

} // namespace

// The facts of each person are built once and owned here; pair_ holds pointers into them, so it is
// only valid while this report lives.
TReport::TReport(TZynPrinter& engine, const TReportSources& sources, const TReportOptions& options)
    : engine_(engine)
    , sources_(sources)
    , options_(options)
    , interp_(*sources.interpreter) {
    factsA_ = std::make_unique<THoroscopeFacts>(*sources.one);
    factsB_ = std::make_unique<THoroscopeFacts>(*sources.two);
    pair_ = {factsA_.get(), factsB_.get()};
    // Print copies this title into the engine's pageTitle, and StartReportPage draws it in the
    // header of every page after the first.
    title_ = Q(Token(tk::kForTitle) + " " + sources.one->FirstName() + " " + Token(tk::kAnd) + " " +
               sources.two->FirstName());
}

TReport::~TReport() = default;

const std::string& TReport::Token(int n) const { return interp_.Words().Token(n); }

// Latches: once the engine reports a cancellation, running_ stays false and the engine is not
// asked again. Print sets running_ to true at the start of each run.
bool TReport::Running() {
    if (running_ && engine_.Cancelled()) running_ = false;
    return running_;
}

// A page counts as full once y passes two line heights above the footer line. With footerY_ 3000
// and lineHeight_ 50, that is anything past 2900.
bool TReport::Full() const { return reportY_ > footerY_ - 2 * lineHeight_; }

// Waits only when pacing is on, sleeping in 20 ms steps. Each step calls Running, which pumps
// events through the engine's check, so a Cancel press ends the wait at once.
void TReport::Pause(int seconds) {
    if (!options_.pacing) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000 && Running()) QThread::msleep(20);
}

// The first call, from Print, leaves the title out of the header because the opening titles show
// it; later pages carry it. A cancelled job gets no new page.
void TReport::StartReportPage() {
    if (firstReportPage_) {
        firstReportPage_ = false;
        titleInHeader_ = false;
    } else {
        if (!Running()) return;
        titleInHeader_ = true;
    }
    if (!Running()) return;
    // A report that opens the document starts on its first sheet, numbered 1.
    if (engine_.AnythingLaidOut())
        engine_.SetPageNumber(engine_.PageNumber() + 1);
    else
        engine_.SetPageNumber(engine_.PageNumber());
    engine_.NewSheet();
    QPainter& p = engine_.Painter();
    // Pages outside the range are still laid out but drawn on by nothing, so the page numbering
    // after them stays the same.
    if (engine_.PageInRange()) {
        engine_.Touch();
        p.setFont(header_);
        p.setPen(Qt::red);
        const QFontMetrics m(header_, engine_.Device());
        if (titleInHeader_)
            p.drawText((right_ - m.horizontalAdvance(title_)) / 2, headerY_ + m.ascent(), title_);
        const QString footer = Q(Token(tk::kPage)) + " " + QString::number(engine_.PageNumber());
        // The baseline sits at footerY_ minus the font's descent, so the page footer sits just
        // above footerY_ at the right margin.
        p.drawText(right_ - m.horizontalAdvance(footer), footerY_ + m.ascent() - m.height(),
                   footer);
    }
    reportX_ = left_;
    // The body starts one title height below the header line, or two when the title is drawn in
    // the header.
    reportY_ = titleInHeader_ ? headerY_ + 2 * titleHeight_ : headerY_ + titleHeight_;
    // The body font stays on the painter as the base that DrawLine styles each line from.
    p.setFont(body_);
}

// ---- Composition ----

std::string TReport::PersonKey(int owner, const std::string& code) const {
    // A code starting with Q is a plain record with a personalised title. Any other code is
    // composed text, titled by the interpreter's subtitle with the person's name removed, and
    // given the record's title only when that differs from the heading. An empty pane gives an
    // empty block, which the layout methods skip.
    const TChartFacts& own = *pair_.Chart(owner);
    const TChartFacts* partner = pair_.Partner(owner);
    if (code.rfind('Q', 0) == 0) { // an explanation placed in one person's column
        const TPane pane = interp_.PlainRecord(code, own, partner);
        if (pane.Empty()) return {};
        const TTextRecord* r = interp_.Texts().Find(code);
        const TPerson person = own.Person();
        const TPerson other = partner ? partner->Person() : TPerson{};
        const std::string title =
            Personalise(r->title, person, partner ? &other : nullptr, interp_.Words());
        return (title.empty() ? std::string() : Bold(title)) + Paragraphs(pane);
    }
    const TPane pane = interp_.ComposeText(code, own, partner);
    if (pane.Empty()) return {};
    std::string heading = interp_.Subtitle(pair_, {owner, code});
    // The column already stands under the person's name.
    const TPerson person = own.Person();
    // Both prefixes are tried in order. For example, a heading "Ann: Sun in Leo" becomes "Sun in
    // Leo", and "Ann Lee: ..." is stripped by the second form.
    for (const std::string& name :
         {person.firstName + ": ", person.firstName + " " + person.lastName + ": "})
        if (heading.rfind(name, 0) == 0) heading.erase(0, name.size());
    const TTextRecord* r = interp_.Texts().Find(code);
    const TPerson other = partner ? partner->Person() : TPerson{};
    std::string title =
        r ? Personalise(r->title, person, partner ? &other : nullptr, interp_.Words())
          : std::string();
    if (title == heading) title.clear();
    return Bold(heading, title) + Paragraphs(pane);
}

std::string TReport::CommonKey(const std::string& code) const {
    // Person one is the record's subject and person two its partner. Without a title, a bare break
    // stands in front of the paragraphs instead of a bold heading.
    const TPane pane = interp_.PlainRecord(code, *factsA_, factsB_.get());
    if (pane.Empty()) return {};
    const TTextRecord* r = interp_.Texts().Find(code);
    const TPerson a = factsA_->Person(), b = factsB_->Person();
    const std::string title = Personalise(r->title, a, &b, interp_.Words());
    return (title.empty() ? std::string(" ` ") : Bold(title)) + Paragraphs(pane);
}

std::string TReport::SignPair(const std::string& point) const {
    // FindSignPair picks both the record code and which person (1 or 2) is its subject from the
    // two sign codes; the other person becomes the partner.
    const auto found = FindSignPair(interp_.Texts(), point, factsA_->SignCodeOf(point),
                                    factsB_->SignCodeOf(point));
    if (!found) return {};
    const TChartFacts& subject = found->subject == 1 ? *factsA_ : *factsB_;
    const TChartFacts& other = found->subject == 1 ? *factsB_ : *factsA_;
    const TPane pane = interp_.PlainRecord(found->code, subject, &other);
    const TTextRecord* r = interp_.Texts().Find(found->code);
    const TPerson s = subject.Person(), o = other.Person();
    const std::string title = Personalise(r->title, s, &o, interp_.Words());
    return (title.empty() ? std::string(" ` ") : Bold(title)) + Paragraphs(pane);
}

// ---- Layout ----

QFont TReport::Styled(const QFont& base, const TLine& line) const {
    QFont f = base;
    if (line.bold) f.setBold(true);
    if (line.italic) f.setItalic(true);
    return f;
}

// Each word is measured together with its trailing space, in the plain, bold or italic metrics of
// the device, so the line breaks match what DrawLine draws at device resolution.
std::vector<TLine> TReport::Lines(const std::string& block, int width, const QFont& font) const {
    QPagedPaintDevice* device = engine_.Device();
    const QFontMetrics plain(font, device);
    QFont boldFont = font, italicFont = font;
    boldFont.setBold(true);
    italicFont.setItalic(true);
    const QFontMetrics bold(boldFont, device), italic(italicFont, device);
    return BreakLines(block, width, [&](std::string_view word, bool b, bool i) {
        const QString w = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())) + ' ';
        return (b ? bold : i ? italic : plain).horizontalAdvance(w);
    });
}

void TReport::DrawLine(int x, int y, const TLine& line, const QColor& color) {
    // Blank lines and pages outside the range draw nothing, yet the callers still advance y, so
    // the layout is the same whether or not a page prints. The onLine hook gets the page number,
    // the position and the line.
    if (line.Blank() || !engine_.PageInRange()) return;
    engine_.Touch();
    if (options_.onLine) options_.onLine(engine_.PageNumber(), x, y, line);
    QPainter& p = engine_.Painter();
    const QFont f = Styled(p.font(), line);
    // save and restore keep the painter's body font and pen for the next caller.
    p.save();
    p.setFont(f);
    p.setPen(color);
    p.drawText(x, y + QFontMetrics(f, engine_.Device()).ascent(), Q(line.text));
    p.restore();
}

// A heading, with the headings right after it, must leave room for the
// first line of its text on the same page.
bool TReport::KeepWithNext(const std::vector<TLine>& lines, std::size_t i) const {
    // Counts the run of heading lines starting at i, and answers true when the run would cross the
    // full mark. For example, two headings at y 2850 with lineHeight_ 50 and footerY_ 3000 give
    // 2950 > 2900, so the run moves to a new page.
    if (i >= lines.size() || !lines[i].Heading()) return false;
    std::size_t k = i;
    while (k < lines.size() && lines[k].Heading()) ++k;
    // A run of headings that reaches the end of the block never forces a page.
    if (k >= lines.size()) return false; // a heading without text
    const int linesNeeded = static_cast<int>(k - i);
    return reportY_ + linesNeeded * lineHeight_ > footerY_ - 2 * lineHeight_;
}

void TReport::Paired(const std::string& one, const std::string& two) {
    // Lays out two blocks side by side, each broken to half the text width. Row i of both columns
    // is drawn at the same y, and the shorter column simply leaves its rows empty.
    if (!Running() || (one.empty() && two.empty())) return;
    if (Full()) StartReportPage();
    const auto left = Lines(one, halfWidth_, body_);
    const auto right = Lines(two, halfWidth_, body_);
    const std::size_t n = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < n && Running(); ++i) {
        const int pageTop = titleInHeader_ ? headerY_ + 2 * titleHeight_ : headerY_ + titleHeight_;
        // Rows holding a heading in either column stay with the row after them.
        const auto headingRow = [&](std::size_t row) {
            return (row < left.size() && left[row].Heading()) ||
                   (row < right.size() && right[row].Heading());
        };
        std::size_t k = i;
        while (k < n && headingRow(k)) ++k;
        const int rows = static_cast<int>(k - i);
        // A heading run moves to a new page only when the text is not already at the page top
        // (where a new page gains nothing), when the run is not at the end of the block, and when
        // the run would cross the full mark.
        if (reportY_ > pageTop && k < n && rows > 0 &&
            reportY_ + rows * lineHeight_ > footerY_ - 2 * lineHeight_)
            StartReportPage();
        if (i < left.size()) DrawLine(reportX_, reportY_, left[i], Qt::black);
        if (i < right.size()) DrawLine(rightColumnX_, reportY_, right[i], Qt::black);
        reportY_ += lineHeight_;
        // A new page starts only when more rows follow, so a block ending exactly at the mark
        // leaves no empty page; the line after the loop is a free line.
        if (Full() && i + 1 < n) StartReportPage();
    }
    reportY_ += lineHeight_;
}

// Draws the block between two rows of stars in the rule colour, with the planet's glyph in a
// square of four line heights at the left.
void TReport::Framed(const std::string& block, int planet, const QColor& rule) {
    if (!Running() || block.empty()) return;
    // Needs eight line heights above the footer line, or the block starts on a new page.
    if (reportY_ > footerY_ - 8 * lineHeight_) StartReportPage();
    Pause(2);
    QPainter& p = engine_.Painter();
    const auto drawRule = [&] {
        if (!engine_.PageInRange()) return;
        engine_.Touch();
        const QFontMetrics m(body_, engine_.Device());
        // The star count is the text width divided by the width of one star, at least 1; the inner
        // max keeps a zero width from dividing.
        const int count = std::max(1, (right_ - left_) / std::max(1, m.horizontalAdvance('*')));
        p.save();
        p.setPen(rule);
        p.drawText(left_, reportY_ + m.ascent(), QString(count, '*'));
        p.restore();
    };
    drawRule();
    reportY_ += lineHeight_;
    // The planet's glyph from the symbol font stands where a picture would.
    const int box = 4 * lineHeight_;
    const int top = reportY_;
    if (engine_.PageInRange()) {
        engine_.Touch();
        p.save();
        QFont symbol = AnalysisFont(box * 3 / 4);
        p.setFont(symbol);
        // Rule colours with lightness above 200 give the glyph a darker fixed colour instead.
        p.setPen(rule.lightness() > 200 ? QColor(128, 128, 0) : rule);
        const QRect r(reportX_ + 10, top, box - 10, box - 5);
        p.drawText(r, Qt::AlignCenter, SymbolString(PointGlyph(static_cast<TPlanet>(planet))));
        p.restore();
    }
    const int indent = box + 20;
    auto lines = Lines(block, right_ - indent - left_ - 20, body_);
    // Lines past the glyph may use the full width: break the rest again.
    std::size_t i = 0;
    // The number of lines beside the glyph, rounded up. With lineHeight_ 50 and box 200, (200 + 10
    // + 49) / 50 gives 5.
    const int besideGlyph = (box + 10 + lineHeight_ - 1) / lineHeight_;
    std::vector<TLine> shown(
        lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                           lines.size(), static_cast<std::size_t>(besideGlyph))));
    // The lines after those are joined back into markup (a blank line becomes a break, a bold line
    // is wrapped in the bold markers again) and broken again at the full text width.
    if (lines.size() > shown.size()) {
        std::string rest;
        for (std::size_t k = shown.size(); k < lines.size(); ++k) {
            const TLine& l = lines[k];
            if (l.Blank())
                rest += " ` ";
            else if (l.bold)
                rest += " BoldStart " + l.text + " BoldEnd ";
            else
                rest += " " + l.text;
        }
        for (TLine& l : Lines(rest, right_ - left_, body_)) shown.push_back(std::move(l));
    }
    for (; i < shown.size() && Running(); ++i) {
        // After a page break reportY_ lies above top, so the remaining lines of the glyph count go
        // to the full left margin.
        const bool beside = i < static_cast<std::size_t>(besideGlyph) && reportY_ >= top;
        DrawLine(beside ? left_ + indent : left_, reportY_, shown[i], Qt::black);
        reportY_ += lineHeight_;
        if (Full() && i + 1 < shown.size()) StartReportPage();
    }
    // On the glyph's page, y moves at least below the glyph box plus 10, so a short block cannot
    // let the closing rule cut through the glyph.
    if (reportY_ >= top) reportY_ = std::max(reportY_, top + box + 10);
    drawRule();
    reportY_ += 2 * lineHeight_;
}

// Draws each line on a strip of the band colour across the full text width. Each strip is 2 pixels
// taller than a line, so the strips overlap into one band.
void TReport::Band(const std::string& block, const QColor& colour) {
    if (!Running() || block.empty()) return;
    reportY_ += lineHeight_;
    if (reportY_ > footerY_ - 5 * lineHeight_) StartReportPage();
    const auto lines = Lines(block, right_ - left_ - 10, body_);
    QPainter& p = engine_.Painter();
    // Black text on light bands, white on dark ones (Jupiter's and Saturn's).
    const QColor text = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
    for (std::size_t i = 0; i < lines.size() && Running(); ++i) {
        if (KeepWithNext(lines, i)) StartReportPage();
        if (engine_.PageInRange()) {
            engine_.Touch();
            p.fillRect(EdgeRect(left_, reportY_, right_, reportY_ + lineHeight_ + 2), colour);
        }
        DrawLine(reportX_ + 5, reportY_, lines[i], text);
        reportY_ += lineHeight_;
        if (Full() && i + 1 < lines.size()) StartReportPage();
    }
    reportY_ += lineHeight_; // a free line between the band and what follows
}

// Draws a box with 2-pixel lines: a top rule, a blank row, one row per text line with side lines,
// a blank row and a bottom rule. When a page breaks inside it, the box is closed at the foot of
// the page and opened again at the top of the next one.
void TReport::Boxed(const std::string& block) {
    if (!Running() || block.empty()) return;
    reportY_ += lineHeight_;
    if (reportY_ > footerY_ - 5 * lineHeight_) StartReportPage();
    const auto lines = Lines(block, right_ - left_ - 10, body_);
    QPainter& p = engine_.Painter();
    const auto line = [&](int y) {
        if (!engine_.PageInRange()) return;
        engine_.Touch();
        p.save();
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(left_ - 5, y, right_ + 5, y);
        p.restore();
    };
    const auto row = [&](const TLine* text) {
        if (engine_.PageInRange()) {
            engine_.Touch();
            p.save();
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(left_ - 5, reportY_, left_ - 5, reportY_ + lineHeight_);
            p.drawLine(right_ + 5, reportY_, right_ + 5, reportY_ + lineHeight_);
            p.restore();
        }
        if (text != nullptr) DrawLine(reportX_ + 5, reportY_, *text, Qt::black);
        reportY_ += lineHeight_;
    };
    line(reportY_);
    row(nullptr);
    for (std::size_t i = 0; i < lines.size() && Running(); ++i) {
        // The i > 0 test keeps the first text line from breaking the page right after the box's
        // opening rule.
        if (KeepWithNext(lines, i) || (Full() && i > 0)) {
            line(reportY_);
            StartReportPage();
            line(reportY_);
        }
        row(&lines[i]);
    }
    row(nullptr);
    line(reportY_);
    reportY_ += 2 * lineHeight_;
}

void TReport::Plain(const std::string& block, int indent) {
    if (!Running() || block.empty()) return;
    const auto lines = Lines(block, right_ - left_ - indent, body_);
    for (std::size_t i = 0; i < lines.size() && Running(); ++i) {
        // Fullness is checked before each line, not after, so a block that ends at the mark leaves
        // the page break to whatever comes next.
        if (Full() || KeepWithNext(lines, i)) StartReportPage();
        DrawLine(reportX_ + indent, reportY_, lines[i], Qt::black);
        reportY_ += lineHeight_;
    }
}

void TReport::Bullet(const std::string& block) {
    if (!Running() || block.empty()) return;
    // Half a line of space, then the star at half the bullet indent, on the same y where Plain
    // draws the first indented line.
    reportY_ += lineHeight_ / 2;
    if (Full()) StartReportPage();
    if (engine_.PageInRange()) {
        engine_.Touch();
        engine_.Painter().drawText(reportX_ + kBulletIndent / 2,
                                   reportY_ + QFontMetrics(body_, engine_.Device()).ascent(),
                                   QStringLiteral("*"));
    }
    Plain(block, kBulletIndent);
}

// The title uses the body font, bold, at the given point size, centred between the margins.
void TReport::ChapterTitle(const QString& text, int points) {
    if (!Running()) return;
    QFont f = body_;
    f.setPointSize(points);
    f.setBold(true);
    const QFontMetrics m(f, engine_.Device());
    // A title never stands alone at a page foot.
    if (reportY_ + m.height() + 4 * lineHeight_ > footerY_ - 2 * lineHeight_) StartReportPage();
    if (engine_.PageInRange()) {
        engine_.Touch();
        QPainter& p = engine_.Painter();
        p.save();
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText((right_ + left_ - m.horizontalAdvance(text)) / 2, reportY_ + m.ascent(), text);
        p.restore();
    }
    // Advances by 1.2 title heights, truncated; for example, a height of 100 gives 120.
    reportY_ += static_cast<int>(std::trunc(1.2 * m.height()));
}

// ---- Content ----

void TReport::Cover() {
    engine_.ShowStatus(Q(Token(tk::kPrintingCover)));
    Pause(3);
    const auto& g = engine_.Geometry();
    // The logo box is a quarter of the page width, with a height of 0.8 times that; a width of
    // 4960 gives 1240 by 992. The logo keeps its aspect ratio inside the box.
    const int width = static_cast<int>(g.width * 0.25);
    const int height = static_cast<int>(width * 0.8);
    QSvgRenderer logo(QString::fromStdString(ResourcePath("Bmps/Heart.svg").string()));
    if (logo.isValid() && engine_.PageInRange()) {
        engine_.Touch();
        const QSizeF size = logo.defaultSize().scaled(width, height, Qt::KeepAspectRatio);
        logo.render(&engine_.Painter(), QRectF((left_ + right_ - size.width()) / 2, reportY_,
                                               size.width(), size.height()));
    }
    // y advances by the box height even when the logo is missing or out of range, so the layout
    // does not depend on whether it was drawn.
    reportY_ += height + 10 + lineHeight_;
    const std::string intro = CommonKey("Q01");
    const auto lines = Lines(intro, halfWidth_, body_);
    int top = reportY_;
    bool rightColumn = false;
    // The Q01 text flows down the left column, then back to top in the right column, then onto a
    // new page that starts again at the left.
    for (std::size_t i = 0; i < lines.size() && Running(); ++i) {
        DrawLine(rightColumn ? rightColumnX_ : reportX_, reportY_, lines[i], Qt::black);
        reportY_ += lineHeight_;
        if (Full() && i + 1 < lines.size()) {
            if (!rightColumn) {
                rightColumn = true;
                reportY_ = top;
            } else {
                StartReportPage();
                rightColumn = false;
                top = reportY_;
            }
        }
    }
}

// Covers the Sun and then the Moon the same way: a framed introduction, the planet unit, a boxed
// introduction, the aspects, and, with contacts, a boxed introduction and the contacts.
void TReport::GeneralBackground() {
    engine_.ShowStatus(Q(Token(tk::kPrintingGeneral)));
    ChapterTitle(Q(Token(tk::kGeneral)), 24);
    if (!Running()) return;
    QFont names = body_;
    names.setPointSize(body_.pointSize() + 4);
    names.setBold(true);
    if (engine_.PageInRange()) {
        engine_.Touch();
        QPainter& p = engine_.Painter();
        p.save();
        p.setFont(names);
        p.setPen(Qt::black);
        const int ascent = QFontMetrics(names, engine_.Device()).ascent();
        p.drawText(reportX_, reportY_ + ascent, Q(sources_.one->FirstName()));
        p.drawText(rightColumnX_, reportY_ + ascent, Q(sources_.two->FirstName()));
        p.restore();
    }
    // The names line uses the body font, bold, 4 points larger, and moves y down by 1.2 of its
    // height.
    reportY_ += static_cast<int>(std::trunc(1.2 * QFontMetrics(names, engine_.Device()).height()));
    Framed(CommonKey("Q03"), static_cast<int>(TPlanet::plSun), Qt::red);
    PlanetUnit("SU", QColor(200, 200, 0));
    Boxed(CommonKey("Q05"));
    AspectUnit("SU");
    if (Contacts()) {
        Boxed(CommonKey("Q11"));
        ContactUnit("SU");
    }
    Framed(CommonKey("Q20"), static_cast<int>(TPlanet::plMoon), QColor(128, 255, 255));
    PlanetUnit("MO", QColor(128, 255, 255));
    Boxed(CommonKey("Q22"));
    AspectUnit("MO");
    if (Contacts()) {
        Boxed(CommonKey("Q24"));
        ContactUnit("MO");
    }
}

void TReport::SoulMate() {
    engine_.ShowStatus(Q(Token(tk::kPrintingSoulMate)));
    reportY_ += 2 * lineHeight_;
    if (reportY_ > footerY_ - 8 * lineHeight_) StartReportPage();
    ChapterTitle(Q(Token(tk::kSoulMate)), 24);
    const QColor band(207, 254, 220);
    Band(CommonKey("Q26"), band);
    // For each person: the text of the descendant's sign, then the text of the ascendant's place
    // in the partner's houses.
    const auto soulKeys = [&](int owner) {
        const TChartFacts& c = *pair_.Chart(owner);
        return PersonKey(owner, "DS" + c.SignCodeOf("DS")) +
               PersonKey(owner, "ASX" + c.PartnerHouseCodeOf("AS") + "Z");
    };
    Paired(soulKeys(1), soulKeys(2));
    Boxed(SignPair("DS"));
    Band(CommonKey("Q30"), band);
    AspectUnit("AS");
    if (Contacts()) {
        Boxed(CommonKey("Q27"));
        ContactUnit("AS");
    }
    Boxed(CommonKey("Q29"));
    PlanetUnit("DR", band);
    AspectUnit("DR");
    if (Contacts()) ContactUnit("DR");
    Boxed(CommonKey("Q31"));
    std::array<std::string, 2> seventh;
    // Every point of kSeventhHousePoints that lies in house "07" adds its "07/D" text to that
    // person's column.
    for (int owner = 1; owner <= 2; ++owner)
        for (std::string_view point : kSeventhHousePoints)
            if (pair_.Chart(owner)->HouseCodeOf(point) == "07")
                seventh[static_cast<std::size_t>(owner - 1)] +=
                    PersonKey(owner, std::string(point) + "07/D");
    // When neither person has such a point, the Q32 text stands alone in the right column.
    if (seventh[0].empty() && seventh[1].empty()) seventh[1] = PersonKey(2, "Q32");
    Paired(seventh[0], seventh[1]);
    reportY_ += 2 * lineHeight_;
}

void TReport::LoveAndSex() {
    engine_.ShowStatus(Q(Token(tk::kPrintingLove)));
    Pause(3);
    if (reportY_ > footerY_ - 8 * lineHeight_) StartReportPage();
    ChapterTitle(Q(Token(tk::kLoveSex)), 24);
    Framed(CommonKey("Q33"), static_cast<int>(TPlanet::plVenus), QColor(255, 26, 255));
    PlanetUnit("VE", QColor(250, 84, 241));
    Boxed(CommonKey("Q34"));
    AspectUnit("VE");
    if (Contacts()) {
        Boxed(CommonKey("Q36"));
        ContactUnit("VE");
    }
    Framed(CommonKey("Q38"), static_cast<int>(TPlanet::plMars), Qt::red);
    PlanetUnit("MA", QColor(255, 128, 64));
    Boxed(CommonKey("Q39"));
    AspectUnit("MA");
    if (Contacts()) {
        Boxed(CommonKey("Q41"));
        ContactUnit("MA");
    }
}

// Jupiter and Saturn get no boxed introduction, and Saturn gets no aspects; the unit ends with Q50
// and, with contacts, the MC and IC contacts.
void TReport::OtherIssues() {
    engine_.ShowStatus(Q(Token(tk::kPrintingOther)));
    Pause(3);
    if (reportY_ > footerY_ - 8 * lineHeight_) StartReportPage();
    reportY_ += 2 * lineHeight_;
    ChapterTitle(Q(Token(tk::kOther)), 24);
    Framed(CommonKey("Q43"), static_cast<int>(TPlanet::plMercury), QColor(255, 255, 0));
    PlanetUnit("ME", QColor(255, 255, 202));
    Boxed(CommonKey("Q44"));
    AspectUnit("ME");
    if (Contacts()) {
        Boxed(CommonKey("Q46"));
        ContactUnit("ME");
    }
    Framed(CommonKey("Q48"), static_cast<int>(TPlanet::plJupiter), QColor(145, 47, 137));
    PlanetUnit("JU", QColor(168, 2, 155));
    AspectUnit("JU");
    if (Contacts()) ContactUnit("JU");
    Framed(CommonKey("Q49"), static_cast<int>(TPlanet::plSaturn), QColor(168, 2, 155));
    PlanetUnit("SA", QColor(168, 2, 155));
    if (Contacts()) ContactUnit("SA");
    Boxed(CommonKey("Q50"));
    if (Contacts()) {
        ContactUnit("MC");
        ContactUnit("IC");
    }
}

void TReport::PlanetUnit(const std::string& p, const QColor& band) {
    const TChartFacts& a = *factsA_;
    const TChartFacts& b = *factsB_;
    if (p != "DR") {
        Paired(PersonKey(1, p + a.SignCodeOf(p)), PersonKey(2, p + b.SignCodeOf(p)));
        Paired(PersonKey(1, p + a.HouseCodeOf(p)), PersonKey(2, p + b.HouseCodeOf(p)));
        Paired(PersonKey(1, p + "X" + a.PartnerHouseCodeOf(p) + "Z"),
               PersonKey(2, p + "X" + b.PartnerHouseCodeOf(p) + "Z"));
    } else {
        const std::string rA = a.DescendantRuler(), rB = b.DescendantRuler();
        Paired(PersonKey(1, "DR" + a.HouseCodeOf(rA)), PersonKey(2, "DR" + b.HouseCodeOf(rB)));
        Paired(PersonKey(1, rA + "X" + a.PartnerHouseCodeOf(rA) + "Z"),
               PersonKey(2, rB + "X" + b.PartnerHouseCodeOf(rB) + "Z"));
    }
    const char h = H(a.InterAspectHarmony(p, p));
    // The band joins the sign-pair text with the common text of the point's inter-aspect to
    // itself, using the harmony from person one's chart. For example, p "SU" with '+' reads
    // "SUX+SUZ".
    Band(SignPair(p) + CommonKey(p + "X" + h + p + "Z"), band);
}

void TReport::AspectUnit(const std::string& p) {
    const TChartFacts& a = *factsA_;
    const TChartFacts& b = *factsB_;
    const std::string rA = p == "DR" ? a.DescendantRuler() : "",
                      rB = p == "DR" ? b.DescendantRuler() : "";
    std::string one, two;
    // Tries p, harmony, q first and falls back to q, harmony, p when no text has that key; for
    // example "SU+MO", else "MO+SU".
    const auto key = [&](char h, std::string_view q) {
        std::string k = p + h + std::string(q);
        if (!interp_.Texts().Has(k)) k = std::string(q) + h + p;
        return k;
    };
    for (std::string_view q : kTenPlanets) {
        if (!Running()) return;
        if (q == p || Skipped(p, q, false)) continue;
        const char hA = H(a.AspectHarmony(p, q)), hB = H(b.AspectHarmony(p, q));
        const bool both = hA != 'U' && hB != 'U';
        // When both people have the aspect, the texts gathered so far are printed first, so this
        // aspect's pair stands on its own rows.
        if (both) {
            Paired(one, two);
            one.clear();
            two.clear();
        }
        // For "DR", the aspects to each person's own descendant ruler are left out.
        if (hA != 'U' && q != rA) one += PersonKey(1, key(hA, q));
        if (hB != 'U' && q != rB) two += PersonKey(2, key(hB, q));
        if (p != "DR" && both) {
            // Both '+' picks Q08, both '-' picks Q10, and a mixed pair picks Q09. This is followed
            // by Q07 and the pair's own "p/q" text in one box. For "DR", the shared pair stays
            // pending instead.
            const std::string kind = hA == '+' && hB == '+'   ? "Q08"
                                     : hA == '-' && hB == '-' ? "Q10"
                                                              : "Q09";
            const std::string common =
                CommonKey("Q07") + CommonKey(kind) + CommonKey(p + "/" + std::string(q));
            Paired(one, two);
            Boxed(common);
            one.clear();
            two.clear();
        }
    }
    // Prints whatever texts are still pending.
    Paired(one, two);
}

void TReport::ContactUnit(const std::string& p) {
    const TChartFacts& a = *factsA_;
    const TChartFacts& b = *factsB_;
    // Takes the harmony from the first chart's inter-aspect x to y, falling back to the second
    // chart's y to x when it is unknown.
    const auto harmony = [](const TChartFacts& from, const TChartFacts& to, std::string_view x,
                            std::string_view y) {
        const Harmony h = from.InterAspectHarmony(x, y);
        return H(h != Harmony::Unknown ? h : to.InterAspectHarmony(y, x));
    };
    for (std::string_view qv : kTenPlanets) {
        if (!Running()) return;
        const std::string q(qv);
        if (q == p || Skipped(p, q, true)) continue;
        // h1 is person one's p to person two's q. Person one's column reads "pX h qZ" and person
        // two's "qX h pZ"; h2 covers the reverse direction, with the keys swapped.
        const char h1 = harmony(a, b, p, q);
        if (h1 != 'U')
            Paired(PersonKey(1, p + "X" + h1 + q + "Z"), PersonKey(2, q + "X" + h1 + p + "Z"));
        const char h2 = harmony(b, a, p, q);
        if (h2 != 'U')
            Paired(PersonKey(1, q + "X" + h2 + p + "Z"), PersonKey(2, p + "X" + h2 + q + "Z"));
        if (p != "DR" && h1 != 'U' && h2 != 'U') {
            const std::string kind = h1 == '+' && h2 == '+'   ? "Q14"
                                     : h1 == '-' && h2 == '-' ? "Q16"
                                                              : "Q15";
            // The common box uses "p/q" when that text exists, otherwise "q/p", after Q13 and the
            // kind chosen the same way as in AspectUnit.
            const std::string pq = interp_.Texts().Has(p + "/" + q) ? p + "/" + q : q + "/" + p;
            Boxed(CommonKey("Q13") + CommonKey(kind) + CommonKey(pq));
        }
    }
}

void TReport::SummaryItem(const std::vector<std::string>& keys,
                          const std::function<void()>& extra) {
    if (!Running() || keys.empty()) return;
    // The subtitle comes from the first key's record title. A missing record still takes up the
    // subtitle's space, only without text.
    const TTextRecord* first = interp_.Texts().Find(keys.front());
    const QFontMetrics m(subtitle_, engine_.Device());
    // Needs three subtitle heights and four lines above the footer line, or the item starts a new
    // page.
    if (reportY_ > footerY_ - 3 * m.height() - 4 * lineHeight_) StartReportPage();
    reportY_ += m.height();
    if (first != nullptr && engine_.PageInRange()) {
        engine_.Touch();
        QPainter& p = engine_.Painter();
        p.save();
        p.setFont(subtitle_);
        p.setPen(Qt::black);
        const TPerson a = factsA_->Person(), b = factsB_->Person();
        p.drawText(reportX_, reportY_ + m.ascent(),
                   Q(Personalise(first->title, a, &b, interp_.Words())));
        p.restore();
    }
    reportY_ += m.height();
    // Each key's record follows as plain text, half a line apart, and empty records are skipped;
    // extra runs last.
    for (const std::string& k : keys) {
        const TPane pane = interp_.PlainRecord(k, *factsA_, factsB_.get());
        if (pane.Empty()) continue;
        reportY_ += lineHeight_ / 2;
        Plain(Paragraphs(pane));
    }
    if (extra) extra();
}

void TReport::Summary() {
    const TPerson a = factsA_->Person(), b = factsB_->Person();
    ChapterTitle(Q(Personalise(Token(tk::kSummaryTitle), a, &b, interp_.Words())), 14);
    ChapterTitle(Q(Personalise(Token(tk::kSummarySubtitle), a, &b, interp_.Words())), 12);
    reportY_ += lineHeight_;

    // The compatibility and balance scores are copied into one TGraphScores for the bar-code
    // functions; the raw balance values are truncated to int.
    TGraphScores s;
    const TCompatibilityScores cs = CalcScores(sources_.one, sources_.two, sources_.orbLevels);
    for (std::size_t person = 0; person < 2; ++person)
        for (std::size_t row = 0; row < static_cast<std::size_t>(kGraphRows); ++row) {
            s.harmonyPercent[person][row] = cs.rows[person][row].harmonyPercent;
            s.tensionPercent[person][row] = cs.rows[person][row].tensionPercent;
        }
    s.overallHarmonyPercent = cs.overallHarmonyPercent;
    s.overallTensionPercent = cs.overallTensionPercent;
    const TBalanceScores elements = CalcBalance(TBalanceKind::Element, sources_.one, sources_.two);
    const TBalanceScores modalities =
        CalcBalance(TBalanceKind::Modality, sources_.one, sources_.two);
    for (std::size_t person = 0; person < 2; ++person) {
        for (std::size_t e = 0; e < static_cast<std::size_t>(kElementCount); ++e)
            s.elementScore[person][e] = static_cast<int>(elements.raw[person][e]);
        for (std::size_t m = 0; m < static_cast<std::size_t>(kModalityCount); ++m)
            s.modalityScore[person][m] = static_cast<int>(modalities.raw[person][m]);
    }
    for (int e = 0; e < kElementCount; ++e) {
        const auto codes = ElementBarCodes(s, 1, e);
        SummaryItem({codes[0], codes[1]}, {});
    }
    for (int m = 0; m < kModalityCount; ++m) {
        const auto codes = ModalityBarCodes(s, 1, m);
        SummaryItem({codes[0], codes[1]}, {});
    }
    // Summary rows (1-based) in print order, each paired by index with the point whose sign pair
    // and contacts follow. For example, item 0 reads row 4 for both people and uses "VE".
    static constexpr std::array<int, 7> kArea = {4, 5, 1, 3, 2, 6, 7};
    static constexpr std::array<std::string_view, 7> kAreaPoint = {"VE", "MA", "SU", "ME",
                                                                   "MO", "DS", "MC"};
    for (std::size_t item = 0; item < kArea.size() && Running(); ++item) {
        const int n = kArea[item];
        const auto row = static_cast<std::size_t>(n - 1);
        const double scoreA = s.harmonyPercent[0][row], scoreB = s.harmonyPercent[1][row];
        const std::string r(kAreaPoint[item]);
        SummaryItem(
            {std::to_string(n) + "X" + AreaGrade((scoreA + scoreB) / 2),
             PercentGroup(scoreA) + PercentGroup(scoreB)},
            [&] {
                const std::string signs = SignPair(r);
                if (!signs.empty()) {
                    reportY_ += lineHeight_ / 2;
                    Plain(signs);
                }
                // When the words' language is "SW", the item ends after the sign-pair text.
                if (interp_.Words().language == "SW") return;
                std::vector<std::string> keys;
                // Each partner point other than r, "DS" and "IC" with a known harmony gives a "/G"
                // key, tried in both orders and kept only when the text exists.
                for (std::string_view q : kContactPartners) {
                    if (q == r || q == "DS" || q == "IC") continue;
                    const Harmony h0 = factsA_->InterAspectHarmony(r, q);
                    const char h =
                        H(h0 != Harmony::Unknown ? h0 : factsB_->InterAspectHarmony(q, r));
                    if (h == 'U') continue;
                    std::string k = r + "X" + h + std::string(q) + "Z/G";
                    if (!interp_.Texts().Has(k)) k = std::string(q) + "X" + h + r + "Z/G";
                    if (interp_.Texts().Has(k)) keys.push_back(k);
                }
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    // The "important contacts" heading is printed once, before the first bullet,
                    // and only when there is at least one key.
                    if (i == 0) {
                        reportY_ += lineHeight_ / 2;
                        Plain(Bold(
                            Personalise(Token(tk::kImportantContacts), a, &b, interp_.Words())));
                    }
                    Bullet(Paragraphs(interp_.PlainRecord(keys[i], *factsA_, factsB_.get())));
                }
            });
    }
    SummaryItem({OverallHarmonyCode(s), OverallTensionCode(s)}, {});
}

void TReport::CompatibilityGraph() {
    if (!Running()) return;
    TCompatibility graph;
    graph.SetOrbLevels(sources_.orbLevels);
    graph.SetHoroscope1(sources_.one);
    graph.SetHoroscope2(sources_.two);
    graph.ApplyTokens([&](int n) { return Token(n); });
    graph.SetForPrinting(true);
    graph.SetColor(Qt::white);
    graph.CalcScores();
    // The graph is half as tall as the text is wide; it is framed, and its picture is inset 5
    // pixels.
    const int graphHeight = static_cast<int>((right_ - left_) * 0.5);
    if (reportY_ + graphHeight > footerY_ - 2 * lineHeight_) StartReportPage();
    const int top = reportY_, bottom = top + graphHeight;
    if (engine_.PageInRange()) {
        engine_.Touch();
        QPainter& p = engine_.Painter();
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(EdgeRect(left_, top, right_, bottom));
        graph.Picture().Draw(p, EdgeRect(left_ + 5, top + 5, right_ - 5, bottom - 5));
        p.restore();
    }
    reportY_ = bottom + 2 * lineHeight_;
    // The element and modality balance beside each other below the graph.
    // Wide enough that the titles keep clear of the name headers.
    const int balanceHeight = (right_ - left_) / 5;
    if (reportY_ + balanceHeight > footerY_ - 2 * lineHeight_) StartReportPage();
    TElement element;
    TModality modality;
    for (TBalanceGraph* g :
         {static_cast<TBalanceGraph*>(&element), static_cast<TBalanceGraph*>(&modality)}) {
        g->SetHoroscope1(sources_.one);
        g->SetHoroscope2(sources_.two);
        g->ApplyTokens([&](int n) { return Token(n); });
        g->SetColor(Qt::white);
        g->CalcBalance();
    }
    if (engine_.PageInRange()) {
        engine_.Touch();
        QPainter& p = engine_.Painter();
        const int mid = (left_ + right_) / 2;
        p.save();
        element.Picture().Draw(
            p, EdgeRect(left_, reportY_, mid - kColumnGap / 2, reportY_ + balanceHeight));
        modality.Picture().Draw(
            p, EdgeRect(mid + kColumnGap / 2, reportY_, right_, reportY_ + balanceHeight));
        p.restore();
    }
    reportY_ += balanceHeight + lineHeight_;
}

bool TReport::Print() {
    const auto& g = engine_.Geometry();
    const auto& l = engine_.layout;
    // Every margin converts millimetres to pixels with truncation. For example, 23.6 pixels per
    // millimetre and a 15 mm margin give 354.
    left_ = static_cast<int>(std::trunc(g.ppmmH * l.leftMargin));
    right_ = static_cast<int>(std::trunc(g.width - g.ppmmH * l.rgtMargin));
    headerY_ = static_cast<int>(std::trunc(g.ppmmV * l.headerMargin));
    footerY_ = static_cast<int>(std::trunc(g.height - g.ppmmV * l.footerMargin));
    // With left_ 354 and right_ 4724, rightColumnX_ is 2564 and halfWidth_ 2160, so the right
    // column ends exactly at right_.
    rightColumnX_ = (left_ + right_ + kColumnGap) / 2;
    halfWidth_ = rightColumnX_ - left_ - kColumnGap;
    body_ = engine_.bodyFont;
    title_font_ = engine_.titleFont;
    subtitle_ = engine_.subTitleFont;
    header_ = engine_.headerFont;
    const auto height = [&](const QFont& f) {
        // A line height is the font height times lineSpace per cent, truncated; a height of 40 at
        // 110 gives 44.
        return static_cast<int>(QFontMetrics(f, engine_.Device()).height() * g.lineSpace / 100);
    };
    lineHeight_ = height(body_);
    titleHeight_ = height(title_font_);
    engine_.pageTitle = title_;
    firstReportPage_ = true;
    running_ = true;

    // The summary replaces the cover and the chapters. The cover opens with three titles, and the
    // chapters begin on a new page after it.
    StartReportPage();
    if (options_.summary) {
        Summary();
    } else {
        if (options_.cover) {
            ChapterTitle(Q(Token(tk::kProgram)), 28);
            ChapterTitle(Q(Token(tk::kAnalysis)), 20);
            ChapterTitle(title_, 14);
            Cover();
        }
        const bool chapters = options_.generalBackground || options_.soulMate ||
                              options_.loveAndSex || options_.otherIssues;
        if (chapters) {
            if (options_.cover) StartReportPage();
            if (options_.generalBackground) GeneralBackground();
            if (options_.soulMate && Running()) SoulMate();
            if (options_.loveAndSex && Running()) LoveAndSex();
            if (options_.otherIssues && Running()) OtherIssues();
        }
    }
    if (options_.compatibilityGraph && Running()) {
        // The graph starts a new page when reportY_ exceeds half of footerY_ minus headerY_.
        if (reportY_ > (footerY_ - headerY_) / 2) StartReportPage();
        Boxed(CommonKey("Q52"));
        CompatibilityGraph();
    }
    // False when the job was cancelled at any check.
    return Running();
}

} // namespace zyn::print

#include <QFontDatabase>

namespace zyn::print {
bool EnsureReportFonts() {
    // Registers both symbol font files once per process. The result is kept in a static, so a
    // failure is not retried, and it is false if either file failed.
    static const bool ok = [] {
        bool all = true;
        for (const char* file : {"ZYNS.TTF", "ZYNSS.TTF"}) {
            const auto path = ResourcePath(file);
            if (QFontDatabase::addApplicationFont(QString::fromStdString(path.string())) < 0)
                all = false;
        }
        return all;
    }();
    return ok;
}
} // namespace zyn::print
