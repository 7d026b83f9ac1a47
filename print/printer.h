// The printer engine: one page coordinate system in device pixels for any
// paged device (a system printer or a PDF file), margins, text columns, fonts,
// lazily sent page breaks, the page range, headers and footers, and the job
// run with its cancellation checks.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace zyn {
struct PrintLayout;
class TLanguage;
} // namespace zyn

namespace zyn::print {

// The print-layout settings the engine copies in before every job.
struct TPrintLayoutValues {
    int columns = 1;
    int headerMargin = 10, topMargin = 20, leftMargin = 15, rgtMargin = 10, bottomMargin = 20,
        footerMargin = 10; // millimetres
    int lineSpace = 110;   // per cent of the font's text height
    int columnSpace = 110; // left edge to left edge, per cent of the column width
    int fromPage = 1, toPage = 9999;
};

// The page in device pixels, derived from the layout for one device.
struct TPageGeometry {
    long double ppmmH = 0, ppmmV = 0; // pixels per millimetre
    int width = 0, height = 0;
    int columns = 1, lineSpace = 100, columnSpace = 100; // clamped values
    int leftX = 0, rightX = 0, headerY = 0, topY = 0, bottomY = 0, footerY = 0;
    int tickLength = 0;
    int columnWidth = 0;
    std::vector<int> columnX;
    int titleBoxHeight = 0, bodyLineHeight = 0, headerLineHeight = 0;
};

// Text heights (pixels) of "A" in the title, body and header fonts.
struct TFontHeights {
    int title = 0, body = 0, header = 0;
};

// Clamps the layout (columns 1..6; column and line space below 100 become
// 100, beyond 200 and 300 become 105) and computes the geometry of a page of
// widthPx × heightPx pixels and widthMm × heightMm millimetres. Every
// conversion to pixels truncates.
TPageGeometry ComputeGeometry(const TPrintLayoutValues& layout, int widthPx, int heightPx,
                              double widthMm, double heightMm, const TFontHeights& fonts);

// Asked at every cancellation check; answers whether the job is to stop.
// The progress window lets its Cancel button be pressed from here.
using TCancelCheck = std::function<bool()>;

// The parts of one print job, each drawn by its own code (chart pages, the
// symbol explanation, the report); a part left empty is not printed.
struct TPrintJobParts {
    std::function<void(class TZynPrinter&)> twinWheelPage, doubleWheelPage, degreeDialsPage,
        symbolExplanation;
    // The optional pages of the relationship charts, each one page after the
    // degree dials.
    std::function<void(class TZynPrinter&)> compositePage, davisonPage;
    // The report draws its own headers and footers and continues the page
    // numbering; it answers false when it was cancelled.
    std::function<bool(class TZynPrinter&)> report;
};

class TZynPrinter {
public:
    TZynPrinter();
    ~TZynPrinter();
    TZynPrinter(const TZynPrinter&) = delete;
    TZynPrinter& operator=(const TZynPrinter&) = delete;

    TPrintLayoutValues layout;
    QFont titleFont, subTitleFont, bodyFont, headerFont;
    QColor titleBoxColor{224, 224, 224};
    QString pageTitle, pageLabel = QStringLiteral("Page ");
    // The progress texts of the language (tokens 101 and 516): the page being
    // printed shows as printingLabel + pageLabel + number, the end of a job
    // as waitText.
    QString printingLabel = QStringLiteral("Printing "),
            waitText = QStringLiteral("Please wait...");
    // 8 or 16 exactly: pages carry no header and no footer.
    int contentMask = 2;
    std::function<void(const QString&)> onStatus;

    // Begins the document on the device: the range is normalised (FromPage
    // below 0 becomes 0, ToPage below FromPage 9999), the geometry prepared
    // and the page number set to 1.
    bool Begin(QPagedPaintDevice& device);
    // Ends the document; true when the device took every page.
    bool End();
    bool Active() const;

    QPainter& Painter();
    const TPageGeometry& Geometry() const { return geometry_; }
    QPagedPaintDevice* Device() const { return device_; }

    int PageNumber() const { return pageNumber_; }
    void SetPageNumber(int n);
    bool PageInRange() const;
    // Physical pages handed to the device so far (0 before anything is drawn).
    int SheetCount() const { return sheets_; }
    // Whether any page of the job has been laid out yet (printed or not).
    bool AnythingLaidOut() const { return laidOut_; }

    // Starts a new physical sheet for the current page when it is in range;
    // a sheet that has nothing on it yet is used instead of a new one.
    void NewSheet();
    // Marks the current page as drawn on (call before drawing on it).
    void Touch();

    // Column flow of text pages.
    bool BeginDrawing();
    void PrintText(int x, int y, const QString& text);
    void NextColumn();
    void NextPage();
    void PrintHeaderFooter();
    void PrintTitleBox(const QString& text);
    int CurrentColumn() const { return currentColumn_; }
    int CurrentY() const { return currentY_; }
    void SetCurrentY(int y) { currentY_ = y; }
    bool PagePending() const { return pagePending_; }
    // A chart page draws at fixed places: its page is begun at once.
    void SetPagePending(bool pending) { pagePending_ = pending; }
    // Lets a part work with other columns for a while (the caller restores).
    void SetGeometry(const TPageGeometry& g) { geometry_ = g; }

    QRect MmBoxToDevice(int xMm, int yMm, int widthMm, int heightMm) const;
    QPoint TextCentredIn(const QString& text, const QRect& edges) const;
    QPoint TextLeftIn(const QString& text, const QRect& edges) const;
    QPoint TextRightIn(const QString& text, const QRect& edges) const;

    void ShowStatus(const QString& text);
    // Processes pending interface events through the check and reports
    // whether the job is cancelled; once cancelled it stays cancelled.
    bool Cancelled();
    void SetCancelCheck(TCancelCheck check) { cancelCheck_ = std::move(check); }

    // Runs one job on the device in its fixed order: twin wheel, double wheel
    // (page 2 also without the twin wheel), degree dials, the composite and
    // the Davison chart, symbol explanation
    // (from a new page), the report. Cancellation is checked before each
    // part; the document is ended whatever happens. False when cancelled or
    // when the device failed.
    bool RunPrintJob(QPagedPaintDevice& device, const TPrintJobParts& parts);

    // Prints the layout test page (frame, margin ticks, column outlines).
    bool PrintTestPage(QPagedPaintDevice& device);

private:
    void SheetFor();
    QPagedPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    TPageGeometry geometry_;
    TCancelCheck cancelCheck_;
    bool cancelled_ = false;
    int pageNumber_ = 1;
    int currentColumn_ = 0, currentY_ = 0;
    bool pagePending_ = true, firstPage_ = true;
    int sheets_ = 0;
    bool sheetUsed_ = false; // something drawn on the last sheet
    bool laidOut_ = false;
};

// Copies the print-layout settings into the engine before a job: margins,
// columns, spacing, and each font that is set (name, size, bold, italic,
// underline, strike-out).
void ApplyPrintLayout(TZynPrinter& engine, const PrintLayout& settings);

// The page label and the progress texts in the language (tokens 100, 101 and
// 516); a text the language lacks stays as it was.
void SetProgressTexts(TZynPrinter& engine, const TLanguage& language);

} // namespace zyn::print
