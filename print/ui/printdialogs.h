// The print dialogs: the print selection (a whole job of chart pages, the
// symbol explanation and the report), the print charts dialog (a layout
// editor for the four chart page kinds that also prints one chart page), the
// page layout dialog (margins, fonts, line spacing). Each job goes to a
// printer or a PDF file through the platform's print dialog and runs under
// the progress window.
#pragma once

#include "print/chartpages.h"
#include "print/printer.h"

#include <QDialog>
#include <QPrinter>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QLabel;
class QMenu;

namespace zyn {

class TAppState;
class TWindowRegistry;
class THoroscope;

namespace print {

// Sections of the print windows.
inline constexpr char kPrintoutSection[] = "Printout";
inline constexpr char kPrintChartsSection[] = "PWhlDlg";
inline constexpr char kPageLayoutSection[] = "PageDlg";
inline constexpr char kPrintProgressSection[] = "PrintProgress";

// Asks where a job goes: the platform's print dialog (a printer, or a PDF file
// through its "Print to File"). Tests put their own chooser in its place.
using TPrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
TPrinterChooser SetPrinterChooser(TPrinterChooser chooser);

// Runs a job on the chosen printer under the progress window. False when
// nothing was chosen, when it was cancelled or when the printer failed.
// `printer` keeps the choices of "Printer Options"; null takes a new one.
bool RunJobOnPrinter(QWidget* parent, TAppState& state, TZynPrinter& engine,
                     const TPrintJobParts& parts, const QString& documentName,
                     QPrinter* printer = nullptr);

// Reads the page groups saved in the print charts dialog again (a problem
// with a file is told, and its group keeps what it had).
void ReloadPrintGroups(TAppState& state, std::initializer_list<PrintGroup> groups,
                       const QString& title);

// The settings' layout and fonts into an engine, with the language's page label.
void PrepareEngine(TZynPrinter& engine, TAppState& state);

class TPageDlg : public QDialog {
public:
    explicit TPageDlg(TAppState& state, QWidget* parent = nullptr);
    // Margins, line spacing and fonts into the settings (OK does this).
    void Store();
    // Store, then write [PrintLayout].
    void Save();
    QLineEdit* MarginEdit(int i) const { return margins_[static_cast<std::size_t>(i)]; }
    QLineEdit* LineSpaceEdit() const { return lineSpace_; }
    QPushButton* FontButton(int i) const { return fontButtons_[static_cast<std::size_t>(i)]; }
    QFont ButtonFont(int i) const { return fonts_[static_cast<std::size_t>(i)]; }
    void SetButtonFont(int i, const QFont& f);
    QPushButton* TestPrintButton() const { return testPrint_; }

    void accept() override;

private:
    void Load();
    void TestPrint();
    void ApplyTexts();
    TAppState& state_;
    std::array<QLineEdit*, 6> margins_{};
    QLineEdit* lineSpace_ = nullptr;
    std::array<QPushButton*, 4> fontButtons_{};
    std::array<QFont, 4> fonts_;
    std::array<QColor, 4> colours_;
    QPushButton* testPrint_ = nullptr;
};

class TMiniaturePage;

// One page kind in the layout editor.
struct TLayoutTab {
    PrintGroup group;
    struct Item {
        QCheckBox* check = nullptr;
        QWidget* swatch = nullptr;
        std::vector<PlacementKey> keys; // one box, or the two of "both charts"
    };
    std::vector<Item> items;
    TMiniaturePage* miniature = nullptr;
    std::array<QLineEdit*, 4> edits{}; // x, y, width, height
    QRadioButton* bw = nullptr;
    QRadioButton* colour = nullptr;
    QLabel* warning = nullptr; // overlapping elements, elements beyond the page
    QWidget* page = nullptr;
};

class TPWhlDlg : public QDialog {
public:
    enum class Mode { Print, Layout };
    explicit TPWhlDlg(TAppState& state, QWidget* parent = nullptr);
    ~TPWhlDlg() override;

    void SetMode(Mode mode, int tab = -1);
    Mode CurrentMode() const { return mode_; }
    QTabWidget* Tabs() const { return tabs_; }
    const TLayoutTab& Tab(int i) const { return tabs[static_cast<std::size_t>(i)]; }
    // The placements being edited (saved into the settings by OK and Save).
    std::array<Placement, kPlacementCount> placements;
    PlacementKey Selected() const { return selected_; }
    void Select(PlacementKey key);
    // The tab's choices into the settings; Save also writes its group file.
    void StoreTab(int i);
    void SaveTab(int i);
    // The page of the printer in millimetres (A4 without a printer).
    QSizeF PageMm() const;
    // Prints the shown tab's page as a chart page; false with a beep when the
    // charts it needs are missing or nothing was printed.
    bool PrintShownTab();
    // The elements the tab's page would print, as now edited.
    std::vector<TPlacedElement> ShownElements(int i) const;
    // The tab's warning: the elements that overlap, and those that reach
    // beyond the printable area of the printer's page; empty when it fits.
    QString Warning(int i) const;
    void UpdateWarning(int i);

    void accept() override;
    void reject() override;

private:
    void Build(int index, PrintGroup group, int token,
               const std::vector<std::pair<const char*, std::vector<PlacementKey>>>& items);
    void LoadFromSettings();
    void ShowSelected();
    void EditChanged(int field);
    void ApplyTexts();
    TAppState& state_;
    QTabWidget* tabs_ = nullptr;
    std::array<TLayoutTab, 4> tabs;
    Mode mode_ = Mode::Print;
    PlacementKey selected_ = PlacementKey::WheelD;
    QPrinter& printer_; // the program's, as Print Setup leaves it
    bool updating_ = false;
    friend class TMiniaturePage;
};

class TPrintout : public QDialog {
public:
    explicit TPrintout(TAppState& state, QWidget* parent = nullptr);
    ~TPrintout() override;

    QRadioButton* Summary() const { return summary_; }
    QRadioButton* Full() const { return full_; }
    QCheckBox* Chapter(int i) const { return chapters_[static_cast<std::size_t>(i)]; }
    QCheckBox* Page(int i) const { return pages_[static_cast<std::size_t>(i)]; }
    QCheckBox* CompositePage() const { return compositePage_; }
    QCheckBox* DavisonPage() const { return davisonPage_; }
    QCheckBox* Relationship() const { return relationship_; }
    QCheckBox* Symbols() const { return symbols_; }
    QCheckBox* CompatibilityGraph() const { return graph_; }
    QCheckBox* Colour() const { return colour_; }
    QCheckBox* Illustrations() const { return illustrations_; }
    QMenu* OrbMenu() const { return orbMenu_; }

    // The choices into the settings; Save also writes [InterpretationPrn].
    void StoreOptions();
    void Save();
    void LoadOptions();
    // The job of the chosen parts (ContentMask as the engine counts it).
    int ContentMask() const;

    // Whether both partners are loaded; with one person the choices that
    // need two are disabled and say so in their tooltips.
    bool PairLoaded() const;

    void accept() override;

protected:
    // Shown: the saved page layouts and the choices are read again.
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTexts();
    void CheckOrbItem();
    void ReloadLayouts();
    void MarkPairChoices();
    TAppState& state_;
    QRadioButton* summary_ = nullptr;
    QRadioButton* full_ = nullptr;
    std::array<QCheckBox*, 4> chapters_{}; // general, other, love, soul mate
    std::array<QCheckBox*, 3> pages_{};    // twin, double, dials
    QCheckBox* compositePage_ = nullptr;
    QCheckBox* davisonPage_ = nullptr;
    QCheckBox* relationship_ = nullptr;
    QCheckBox* symbols_ = nullptr;
    QCheckBox* graph_ = nullptr;
    QCheckBox* colour_ = nullptr;
    QCheckBox* illustrations_ = nullptr;
    QMenu* orbMenu_ = nullptr;
    QPrinter& printer_; // the program's, as Print Setup leaves it
    std::unique_ptr<THoroscope> one_, two_;
};

} // namespace print

// Registers the print selection, print charts, page layout and progress
// windows under their sections.
void RegisterPrintDialogs(TWindowRegistry& registry);

} // namespace zyn
