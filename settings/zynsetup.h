// The settings object: every user choice that survives a run, read from and
// written to INI files ("ZYN.INI" per user, "ZYN.STD" shipped, "ZYN21.INI" to
// "ZYN24.INI" print placement groups). One instance lives for the whole run.
#pragma once

#include "settings/ini.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zyn {

// Colours in the stored encoding: low byte red, then green, then blue;
// negative values name system colours as -(index + 1) of the system colour
// table (so -16 is the button face colour).
using ZynColor = std::int32_t;
inline constexpr ZynColor kColorNone = 536870911; // 0x1FFFFFFF: "no colour"
inline constexpr ZynColor kColorBtnFace = -16;
inline constexpr ZynColor kColorWindow = -6;
constexpr ZynColor RgbColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Font of a text pane or print part. In a file: "Name",size,colour,style with
// style the sum 1 bold + 2 italic + 4 underline + 8 strike-out.
struct FontSetting {
    enum Style : int { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    std::string name; // at most 40 characters
    int size = 0;     // points
    ZynColor color = 0;
    int style = 0;
    bool set = false; // false: the consumer keeps its own font

    friend bool operator==(const FontSetting&, const FontSetting&) = default;
};
// Parses a font text; the name lies between the first two double quotes, or
// between "(" and ")" when there are fewer than two quotes; size, colour and
// style follow after three commas. Anything short of the third comma gives an
// unset font.
FontSetting ParseFontText(std::string_view text);
// "" for an unset font.
std::string FontText(const FontSetting& font);

// Position of a print element in whole millimetres from the text area's
// corner, and whether it is printed. In a file: x,y,width,height,printed.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool printed = true;
    friend bool operator==(const Placement&, const Placement&) = default;
};
// A text without exactly four commas (or with a number that does not parse)
// gives `def` with "printed" on.
Placement ParsePlacement(std::string_view text, Placement def);
std::string PlacementText(const Placement& p);

// Flag rows of "1"/"0": the stored text is completed from the default row and
// cut to its length, so a short or absent value takes the missing flags from
// the default.
std::string CompleteFlags(std::string_view stored, std::string_view defaultRow);

enum class PlacementKey {
    Wheel,
    WheelT,
    WheelD,
    WheelX,
    InformationS,
    InformationD,
    InformationT,
    InformationG,
    InformationX,
    InformationXG,
    Symbol,
    Houses,
    Aspects,
    AspectsD,
    Planets,
    PlanetsD,
    PlanetsT,
    PlanetsX,
    PlanetsXD,
    Contact,
    Harmony,
    Tension,
    Mode,
    Element,
};
inline constexpr int kPlacementCount = 24;
std::string_view PlacementKeyName(PlacementKey k);
// Default rectangle of a key as read from "ZYN.INI" / "ZYN.STD".
Placement DefaultPlacement(PlacementKey k);

// The four print placement groups and their files.
enum class PrintGroup { DoubleWheel, TwinWheel, SingleWheel, Graphs };
std::string_view PrintGroupFileName(PrintGroup g); // "ZYN21.INI" ..

// Folders the settings work with; the program maps the per-user folder to its
// local application-data folder and the program folder to its resources.
struct SettingsPaths {
    std::filesystem::path userDir;    // holds "ZYN.INI" and the user's print groups
    std::filesystem::path programDir; // holds "ZYN.STD" and the shipped print groups
};

// Values and defaults of the stored settings come from the table of
// TZynSetup::Declared(), not from these members' initialisers.
struct PrintLayout {
    int columns{};
    int headerMargin{}, topMargin{}, leftMargin{}, rgtMargin{}, bottomMargin{},
        footerMargin{}; // millimetres
    int lineSpace{};    // per cent
    int columnSpace{};  // per cent
    FontSetting titleFont, bodyFont, subTitleFont, headerFont;
};

// The 13 switches of the interpretation printout, and the two optional pages
// of the relationship charts (off unless chosen).
struct InterpretationPrintOptions {
    bool generalBackground{}, loveAndSex{}, soulMate{}, otherIssues{};
    bool twinWheel{}, doubleWheel{}, degreeDial{}, relationshipA{}, symbolExplanation{},
        compElementMode{}, illustrations{};
    bool complete{}, abridge{};
    bool compositePage{}, davisonPage{};
};

class TZynSetup;

// ---- The table of settings: each stored setting is declared once, with its
// section, key, kind, default and the save that writes it; loading, saving
// and the defaults of a new settings object all follow from it.

// Which save writes a setting.
enum class SavedBy {
    EveryExit,           // SaveSettings in both forms, also the one at every exit
    FullSave,            // SaveSettings with `full` ("Save your Standards", save on exit)
    FullSaveAndLayout,   // SaveSettings with `full` and SavePrintLayout
    InterpretationPrint, // SaveInterpretationPrintOptions
    PrintGroups,         // SavePrintGroup, for the groups that write the key
    Never,               // read and kept, never written
};

enum class SettingKind {
    Bool,      // 1 / 0; any non-zero number reads as true
    Integer,   // decimal
    Colour,    // ZynColor, decimal (hexadecimal also read)
    Text,      // as it is
    Flags,     // a "1"/"0" row completed from the default row
    Font,      // FontText
    Placement, // PlacementText
    Selection, // the selected language, 1-based; accepted only within the list
};

// Default of a font setting: Arial (the Japanese face on double-byte
// systems) at `size` points; `set` false leaves the font unset, except on
// double-byte systems where it is the Japanese face at `size` points.
struct FontDefault {
    int size = 0;
    int style = 0;
    bool set = true;
};

using SettingDefault = std::variant<bool, int, std::string_view, FontDefault, Placement>;
using SettingField = std::variant<bool*, int*, std::string*, FontSetting*, Placement*>;

struct SettingRow {
    std::string_view section;
    std::string_view key;
    SettingKind kind;
    SavedBy savedBy;
    SettingDefault def;
    SettingField (*field)(TZynSetup&); // the member that holds the value
};

// Outcome of writing a settings file, for the message the user sees.
struct [[nodiscard]] SaveStatus {
    FileProblem problem = FileProblem::None;
    std::string message;   // names the file and the reason; empty without a problem
    bool written = false;  // false also when the file already held these values
    bool repeated = false; // this file had this problem before in this run
    explicit operator bool() const { return problem == FileProblem::None; }
    // A problem the user has not been told about yet.
    bool ShouldTell() const { return problem != FileProblem::None && !repeated; }
};

class TZynSetup {
public:
    explicit TZynSetup(SettingsPaths paths = {});

    const SettingsPaths& Paths() const { return paths_; }
    std::filesystem::path UserIniPath() const;  // "ZYN.INI" in the per-user folder
    std::filesystem::path StandardPath() const; // "ZYN.STD" in the program folder

    // Every stored setting, in the order a save writes them.
    static std::span<const SettingRow> Declared();
    // Every setting of the table takes its default.
    void ResetToDefaults();

    // Reads every key (missing keys take their defaults). Throws SettingsError
    // when the file exists but cannot be read or is no INI file (Problem()
    // tells which); the settings are then left as they were.
    void LoadSettings(const std::filesystem::path& file);
    // Writes the settings saved at every exit, and with `full` those of a full
    // save; every other line of the file stays as it was. A file that already
    // holds these values is not touched; a write-protected, unreadable or
    // non-INI file is not written and the status says why.
    SaveStatus SaveSettings(const std::filesystem::path& file, bool full) const;
    // The 13 [InterpretationPrn] keys into the user's "ZYN.INI".
    SaveStatus SaveInterpretationPrintOptions() const;
    SaveStatus SavePrintGroup(PrintGroup group) const;
    void LoadPrintGroup(PrintGroup group);
    // [PrintLayout] into the user's "ZYN21.INI" and "ZYN.INI".
    SaveStatus SavePrintLayout() const;

    // The current orb set for loading into charts: a name holding "&" (a menu
    // accelerator) loses its first "&" and is stored so; nothing when empty.
    std::optional<std::string> PrepareCurrentOrbSet();
    // The names of orb levels 0..3 (the texts of tokens 1014 .. 1017 of the
    // active language, given after every token load).
    void SetOrbSetNames(const std::array<std::string, 4>& names) { orbLevelNames_ = names; }
    const std::array<std::string, 4>& OrbLevelNames() const { return orbLevelNames_; }

    // Deactivates the chart, sets its analysis years, restores its state.
    template <class Chart>
    void ApplyAnalysisYears(Chart& chart) const {
        const bool wasActive = chart.Active();
        chart.SetActive(false);
        chart.SetFromYear(fromYear);
        chart.SetToYear(toYear);
        chart.SetActive(wasActive);
    }

    // ---- Language list: "Country1".."Country8" = "CC=Name"
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    std::string LanguageCode(int index) const; // index 0-based; first two characters
    std::string LanguageName(int index) const; // from the fourth character on
    const std::vector<std::string>& LanguageEntries() const { return languages_; }
    int Selected() const { return selected_; }
    // Accepted only for 0..LanguageCount(); other values are ignored.
    void SetSelected(int n);

    // ---- Values with change-checking setters
    const std::string& Place() const { return place_; }
    void SetPlace(std::string_view v);
    const std::string& PictureFile() const { return pictureFile_; }
    void SetPictureFile(std::string_view v);
    const std::string& OrbisName() const { return orbisName_; }
    void SetOrbisName(std::string_view v);

    // The house system written by a full save: the user's own while an
    // override is in force.
    void SetHouseSystemOverride(bool on, int userHouseSystem);
    bool HouseSystemOverride() const { return houseOverride_; }

    // ---- Stored values; their defaults are those of Declared()
    bool saveOnExit{};
    bool hereAndNow{};
    bool usDateFormat{};
    bool hideAspects{};
    bool chkZoneTime{}, chkSummerTime{};
    bool chkStrong{}, chkMedium{}, chkWeak{}, chkSynastry{};
    int houseSystem{}; // 0 Placidus, 1 Koch, 2 Equal
    ZynColor graphColor{};
    std::string webSite; // empty: no web site of our own yet

    int fromYear{}, toYear{};
    std::string useTransitPlanets;
    std::string useTransitTrends;
    std::string useTransitAspects;

    InterpretationPrintOptions interpretationPrn;

    bool printBW{}, printGraphBW{};
    std::array<Placement, kPlacementCount> placements{};
    Placement& placement(PlacementKey k) { return placements[static_cast<std::size_t>(k)]; }
    const Placement& placement(PlacementKey k) const {
        return placements[static_cast<std::size_t>(k)];
    }

    PrintLayout printLayout;

    ZynColor wheelBackgroundColor{};
    bool wheelBW{}, wheelGraphBW{}, useMemory{};

    ZynColor interpretationBackground{};
    FontSetting interpretationFont;

    bool debugDatabase{}, excludeBody{}, tagLanguage{}, debugHelp{};

    bool printPlanetPos{};
    ZynColor titleBoxColor{};
    ZynColor pageLineColor{};

    // ---- Runtime values, never stored
    int charSet = 1; // 161 (Greek) while the interface language is "GR"
    // Font defaults then use the Japanese face "MS Gothic". Set it before
    // loading (or call ResetToDefaults) for the defaults to follow.
    bool doubleByteSystem = false;

private:
    std::filesystem::path GroupReadPath(PrintGroup g) const;
    std::filesystem::path GroupWritePath(PrintGroup g) const;
    // Writes the rows `wanted` selects into `file`, keeping its other lines.
    template <class Wanted>
    SaveStatus SaveRows(const std::filesystem::path& file, Wanted wanted) const;
    SaveStatus Report(const std::filesystem::path& file, const SettingsError& e) const;
    void ReadRow(const IniDocument& doc, const SettingRow& row);
    void WriteRow(IniDocument& doc, const SettingRow& row) const;

    SettingsPaths paths_;
    std::vector<std::string> languages_;
    int selected_ = -1;
    std::string place_, pictureFile_, orbisName_;
    bool houseOverride_ = false;
    int userHouseSystem_ = 0;
    std::array<std::string, 4> orbLevelNames_;
    // Files and problems already reported in this run, so each is told once.
    mutable std::set<std::pair<std::string, FileProblem>> reported_;
};

} // namespace zyn
