/*
 * Lays out printed pages on a paged Qt device: ComputeGeometry turns margins in millimetres and
 * font heights into pixel positions, and TZynPrinter draws text, title boxes and headers through
 * one QPainter while tracking the column, page number and whether the current sheet has ink. Begin
 * must come before any drawing, and End closes the painter. Pages outside the chosen range are
 * laid out in full but not drawn, so numbering matches a complete print. RunPrintJob calls a job's
 * parts in a fixed order and adds each page's header and footer.
 */
#include "print/printer.h"

#include "settings/language.h"
#include "settings/zynsetup.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyn::print {

namespace {

int Trunc(long double v) { return static_cast<int>(std::trunc(v)); }

} // namespace

TPageGeometry ComputeGeometry(const TPrintLayoutValues& layout, int widthPx, int heightPx,
                              double widthMm, double heightMm, const TFontHeights& fonts) {
    TPageGeometry g;
    // Out-of-range spacing percentages are not clamped to the nearest limit: below 100 gives 100,
    // above the upper limit gives 105.
    g.columns = std::clamp(layout.columns, 1, 6);
    g.columnSpace = layout.columnSpace < 100   ? 100
                    : layout.columnSpace > 200 ? 105
                                               : layout.columnSpace;
    g.lineSpace = layout.lineSpace < 100 ? 100 : layout.lineSpace > 300 ? 105 : layout.lineSpace;
    g.width = widthPx;
    g.height = heightPx;
    g.ppmmH = widthMm > 0 ? static_cast<long double>(widthPx) / widthMm : 0;
    g.ppmmV = heightMm > 0 ? static_cast<long double>(heightPx) / heightMm : 0;
    g.leftX = Trunc(layout.leftMargin * g.ppmmH);
    g.rightX = Trunc(widthPx - (layout.rgtMargin * g.ppmmH + 1));
    g.headerY = Trunc(layout.headerMargin * g.ppmmV);
    g.topY = Trunc(layout.topMargin * g.ppmmV);
    g.bottomY = Trunc(heightPx - (layout.bottomMargin * g.ppmmV + 1));
    g.footerY = Trunc(heightPx - (layout.footerMargin * g.ppmmV + 1));
    g.tickLength = Trunc(2 * g.ppmmH);
    const int area = g.rightX - g.leftX;
    const int n = g.columns;
    // Columns are n widths plus n-1 gaps of (columnSpace-100)% of a width; e.g. area 1000, n 2,
    // columnSpace 150 gives 1000/2.5 = 400, columns at leftX and leftX+600, the second ending at
    // rightX.
    g.columnWidth =
        n > 1
            ? Trunc(static_cast<long double>(area) / (n + (n - 1) * (g.columnSpace - 100) / 100.0L))
            : area;
    for (int i = 0; i < n; ++i)
        g.columnX.push_back(
            g.leftX + Trunc(static_cast<long double>(i) * g.columnWidth * g.columnSpace / 100));
    const long double s = g.lineSpace / 100.0L;
    // E.g. lineSpace 150 and a 40 px title font give a title box of trunc(1.5*48) = 72 px.
    g.titleBoxHeight = Trunc(s * (fonts.title * 1.2L));
    g.bodyLineHeight = Trunc(s * fonts.body);
    g.headerLineHeight = Trunc(s * fonts.header);
    return g;
}

TZynPrinter::TZynPrinter() {
    titleFont = QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    subTitleFont = QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    bodyFont = QFont(QStringLiteral("DejaVu Serif"), 10);
    headerFont = QFont(QStringLiteral("DejaVu Sans"), 8);
}

TZynPrinter::~TZynPrinter() {
    if (Active()) painter_->end();
}

bool TZynPrinter::Active() const { return painter_ && painter_->isActive(); }

QPainter& TZynPrinter::Painter() { return *painter_; }

bool TZynPrinter::Begin(QPagedPaintDevice& device) {
    if (layout.fromPage < 0) layout.fromPage = 0;
    // A "to" page before the "from" page means every page from the "from" page on.
    if (layout.toPage < layout.fromPage) layout.toPage = 9999;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&device)) {
        painter_.reset();
        return false;
    }
    device_ = &device;
    // Heights are measured against the device, so they are in device pixels rather than screen
    // pixels.
    const auto height = [&](const QFont& f) { return QFontMetrics(f, &device).height(); };
    geometry_ = ComputeGeometry(layout, device.width(), device.height(), device.widthMM(),
                                device.heightMM(),
                                {height(titleFont), height(bodyFont), height(headerFont)});
    // Begin resets all layout state, so one TZynPrinter can run several jobs in turn.
    currentColumn_ = 0;
    currentY_ = geometry_.topY;
    pagePending_ = true;
    firstPage_ = true;
    pageNumber_ = 1;
    sheets_ = 0;
    sheetUsed_ = false;
    laidOut_ = false;
    cancelled_ = false;
    painter_->setFont(bodyFont);
    return true;
}

bool TZynPrinter::End() {
    if (!painter_) return false;
    const bool ok = painter_->end();
    painter_.reset();
    device_ = nullptr;
    return ok;
}

void TZynPrinter::SetPageNumber(int n) {
    pageNumber_ = n;
    ShowStatus(printingLabel + pageLabel + QString::number(n));
}

bool TZynPrinter::PageInRange() const {
    return layout.fromPage <= pageNumber_ && pageNumber_ <= layout.toPage;
}

// No page break when the current sheet is still empty or the page is out of range, so skipped
// pages and the first page never produce blank sheets.
void TZynPrinter::NewSheet() {
    laidOut_ = true;
    if (!PageInRange() || !sheetUsed_) return;
    device_->newPage();
    sheetUsed_ = false;
}

// Counts a sheet only the first time it gets ink.
void TZynPrinter::Touch() {
    laidOut_ = true;
    if (!PageInRange() || sheetUsed_) return;
    sheetUsed_ = true;
    ++sheets_;
}

bool TZynPrinter::BeginDrawing() {
    // The first page is drawn on the sheet the device opened in Begin; firstPage_ only drops in
    // PrintHeaderFooter.
    const bool due = pagePending_ && !firstPage_;
    if (due) {
        NewSheet();
        painter_->setFont(bodyFont);
    }
    return due;
}

void TZynPrinter::PrintText(int x, int y, const QString& text) {
    BeginDrawing();
    if (PageInRange()) {
        Touch();
        // y is the text's top edge; adding the ascent turns it into the baseline QPainter expects.
        painter_->drawText(x, y + QFontMetrics(painter_->font()).ascent(), text);
    }
    laidOut_ = true;
    // The first drawing on a pending page reports the page in the status and makes the page
    // current.
    if (pagePending_) SetPageNumber(pageNumber_);
    pagePending_ = false;
}

void TZynPrinter::NextColumn() {
    currentY_ = geometry_.topY;
    if (++currentColumn_ >= geometry_.columns) {
        // A footer goes only onto a page that received drawing; a still-pending page stays
        // unnumbered.
        if (!pagePending_) PrintHeaderFooter();
        currentColumn_ = 0;
        ++pageNumber_;
        pagePending_ = true;
    }
}

void TZynPrinter::NextPage() {
    // Setting the column to the count forces NextColumn to wrap to a new page.
    currentColumn_ = geometry_.columns;
    NextColumn();
}

void TZynPrinter::PrintHeaderFooter() {
    // Header and footer are left out for contentMask 8 or 16 and for pages outside the range.
    if (contentMask == 8 || contentMask == 16 || !PageInRange()) return;
    firstPage_ = false;
    QPainter& p = *painter_;
    p.save();
    p.setPen(Qt::black);
    p.setFont(headerFont);
    const QFontMetrics m(headerFont, device_);
    const auto& g = geometry_;
    PrintText((g.leftX + g.rightX - m.horizontalAdvance(pageTitle)) / 2, g.headerY, pageTitle);
    const QString footer = pageLabel + QString::number(pageNumber_);
    // The footer is raised by half a header line above footerY and right-aligned at rightX.
    PrintText(g.rightX - m.horizontalAdvance(footer), g.footerY - g.headerLineHeight / 2, footer);
    p.restore();
}

void TZynPrinter::PrintTitleBox(const QString& text) {
    BeginDrawing();
    const auto& g = geometry_;
    const int x = g.columnX[static_cast<std::size_t>(currentColumn_)];
    if (PageInRange()) {
        Touch();
        QPainter& p = *painter_;
        p.save();
        p.setFont(titleFont);
        p.setBrush(titleBoxColor);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(x, currentY_, g.columnWidth, g.titleBoxHeight);
        p.setBrush(Qt::NoBrush);
        const QFontMetrics m(titleFont, device_);
        // The text is centred both ways: the baseline sits at top + (box - font height)/2 +
        // ascent.
        p.drawText(x + (g.columnWidth - m.horizontalAdvance(text)) / 2,
                   currentY_ + (g.titleBoxHeight - m.height()) / 2 + m.ascent(), text);
        p.restore();
    }
    if (pagePending_) SetPageNumber(pageNumber_);
    pagePending_ = false;
    // The position advances even for pages not drawn, so later pages lay out as in a full print.
    currentY_ += g.titleBoxHeight + g.bodyLineHeight;
}

QRect TZynPrinter::MmBoxToDevice(int xMm, int yMm, int widthMm, int heightMm) const {
    const auto& g = geometry_;
    const int left = Trunc(xMm * g.ppmmH) + g.leftX;
    const int top = Trunc(yMm * g.ppmmV) + g.topY;
    const int right = left + Trunc(widthMm * g.ppmmH);
    const int bottom = top + Trunc(heightMm * g.ppmmV);
    // QRect built from two corners includes both, so the rectangle is one pixel wider and taller
    // than the truncated millimetre size.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {
QSize TextSize(const QPainter* p, const QString& text) {
    // Without an active painter the default font measures the text.
    const QFontMetrics m = p != nullptr ? p->fontMetrics() : QFontMetrics(QFont());
    return {m.horizontalAdvance(text), m.height()};
}
// Edges as given: right and bottom are QRect's right() and bottom().
int MidY(const QRect& r, int h) { return (r.top() + r.bottom() - h) / 2; }
} // namespace

QPoint TZynPrinter::TextCentredIn(const QString& text, const QRect& r) const {
    const QSize s = TextSize(painter_.get(), text);
    // Returns the text's top-left corner, matching PrintText's top-edge convention.
    return {(r.left() + r.right() - s.width()) / 2, MidY(r, s.height())};
}

QPoint TZynPrinter::TextLeftIn(const QString& text, const QRect& r) const {
    return {r.left(), MidY(r, TextSize(painter_.get(), text).height())};
}

QPoint TZynPrinter::TextRightIn(const QString& text, const QRect& r) const {
    const QSize s = TextSize(painter_.get(), text);
    return {r.right() - s.width() - 1, MidY(r, s.height())};
}

void TZynPrinter::ShowStatus(const QString& text) {
    if (onStatus) onStatus(text);
}

bool TZynPrinter::Cancelled() {
    // Once the check reports a cancel, it is not polled again and the result stays true.
    if (!cancelled_ && cancelCheck_) cancelled_ = cancelCheck_();
    return cancelled_;
}

bool TZynPrinter::RunPrintJob(QPagedPaintDevice& device, const TPrintJobParts& parts) {
    if (!Begin(device)) return false;
    bool ok = true;
    try {
        if (parts.twinWheelPage && !Cancelled()) {
            parts.twinWheelPage(*this);
            if (!Cancelled()) PrintHeaderFooter();
        }
        // The double-wheel and dial pages each take the next page number (the
        // double wheel is page 2 also when the twin wheel was not printed).
        // The relationship-chart pages follow in the same way.
        bool dialsOpen = false; // the dial page's footer waits for the next part
        for (const auto* part : {&parts.doubleWheelPage, &parts.degreeDialsPage,
                                 &parts.compositePage, &parts.davisonPage}) {
            if (!*part || Cancelled()) continue;
            // The dial page's footer is printed only when the next part starts, or later by
            // NextPage before the symbol explanation, or at the end when no report follows.
            if (dialsOpen) PrintHeaderFooter();
            dialsOpen = part == &parts.degreeDialsPage;
            // A relationship-chart page that opens the job is page 1.
            const bool first =
                !laidOut_ && (part == &parts.compositePage || part == &parts.davisonPage);
            // The number is set before NewSheet, which tests the new page against the range.
            SetPageNumber(first ? pageNumber_ : pageNumber_ + 1);
            NewSheet();
            // Clearing pagePending_ keeps BeginDrawing from opening another sheet inside the part.
            pagePending_ = false;
            (*part)(*this);
            if (part != &parts.degreeDialsPage && !Cancelled()) PrintHeaderFooter();
        }
        if (parts.symbolExplanation && !Cancelled()) {
            NextPage();
            parts.symbolExplanation(*this);
            if (!Cancelled()) PrintHeaderFooter();
        }
        if (parts.report && !Cancelled())
            ok = parts.report(*this);
        else if (!pagePending_ && !Cancelled())
            PrintHeaderFooter();
    } catch (...) {
        ShowStatus(waitText);
        // The device is closed before the exception goes on to the caller.
        End();
        throw;
    }
    ShowStatus(waitText);
    const bool ended = End();
    // A job succeeds only if the report succeeded, the painter closed and no cancel was seen.
    return ok && ended && !cancelled_;
}

bool TZynPrinter::PrintTestPage(QPagedPaintDevice& device) {
    // Limits the range to page 1, so only the test page is drawn.
    layout.fromPage = layout.toPage = 1;
    if (!Begin(device)) return false;
    SetPageNumber(1);
    QPainter& p = *painter_;
    const auto& g = geometry_;
    const int w = g.width, h = g.height;
    Touch();
    p.save();
    p.setPen(QPen(Qt::blue, 1));
    // A frame along the device edges, its bottom at h-2, with ticks of tickLength at each margin
    // and the column areas outlined below.
    p.drawPolyline(QPolygon({{0, 0}, {w - 1, 0}, {w - 1, h - 2}, {0, h - 2}, {0, 0}}));
    p.setPen(QPen(Qt::black, 3));
    for (int y : {g.headerY, g.topY, g.bottomY, g.footerY}) {
        p.drawLine(0, y, g.tickLength, y);
        p.drawLine(w - 1, y, w - 1 - g.tickLength, y);
    }
    for (int x : {g.leftX, g.rightX}) {
        p.drawLine(x, 0, x, g.tickLength);
        p.drawLine(x, h - 2, x, h - 2 - g.tickLength);
    }
    p.setPen(QPen(Qt::blue, 1));
    p.setBrush(Qt::NoBrush);
    for (int x : g.columnX) p.drawRect(x, g.topY, g.columnWidth, g.bottomY - g.topY);
    p.restore();
    PrintHeaderFooter();
    ShowStatus(waitText);
    return End();
}

namespace {
void ApplyFont(QFont& font, const FontSetting& setting) {
    // An unset font keeps its defaults; an empty name or a size of 0 or less keeps the current
    // family or size, while the style bits always replace all four flags.
    if (!setting.set) return;
    if (!setting.name.empty()) font.setFamily(QString::fromStdString(setting.name));
    if (setting.size > 0) font.setPointSize(setting.size);
    font.setBold((setting.style & FontSetting::Bold) != 0);
    font.setItalic((setting.style & FontSetting::Italic) != 0);
    font.setUnderline((setting.style & FontSetting::Underline) != 0);
    font.setStrikeOut((setting.style & FontSetting::StrikeOut) != 0);
}
} // namespace

void ApplyPrintLayout(TZynPrinter& engine, const PrintLayout& settings) {
    // The page range in layout is left as it was.
    TPrintLayoutValues& l = engine.layout;
    l.columns = settings.columns;
    l.headerMargin = settings.headerMargin;
    l.topMargin = settings.topMargin;
    l.leftMargin = settings.leftMargin;
    l.rgtMargin = settings.rgtMargin;
    l.bottomMargin = settings.bottomMargin;
    l.footerMargin = settings.footerMargin;
    l.lineSpace = settings.lineSpace;
    l.columnSpace = settings.columnSpace;
    ApplyFont(engine.titleFont, settings.titleFont);
    ApplyFont(engine.subTitleFont, settings.subTitleFont);
    ApplyFont(engine.bodyFont, settings.bodyFont);
    ApplyFont(engine.headerFont, settings.headerFont);
}

void SetProgressTexts(TZynPrinter& engine, const TLanguage& language) {
    const auto take = [&](QString& text, int token) {
        const std::string& t = language.Token(token);
        // An empty token keeps the text already in place.
        if (!t.empty()) text = QString::fromStdString(t);
    };
    take(engine.pageLabel, 100);
    take(engine.printingLabel, 101);
    take(engine.waitText, 516);
}

} // namespace zyn::print
