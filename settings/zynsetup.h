// The settings object: every user choice that survives a run, read from and
// written to INI files ("ZYN.INI" per user, "ZYN.STD" shipped, "ZYN21.INI" to
// "ZYN24.INI" print placement groups). One instance lives for the whole run.
#pragma once

#include "settings/ini.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

class TLanguage;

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

// Sections and keys of the settings files.
namespace ini {
inline constexpr std::string_view kSystem = "System";
inline constexpr std::string_view kStartup = "Startup";
inline constexpr std::string_view kAnalyse = "Analyse";
inline constexpr std::string_view kInterpretationPrn = "InterpretationPrn";
inline constexpr std::string_view kPrintOptions = "PrintOptions";
inline constexpr std::string_view kPrintLayout = "PrintLayout";
inline constexpr std::string_view kWheelDrawing = "WheelDrawing";
inline constexpr std::string_view kInterpretation = "Interpretation";
inline constexpr std::string_view kDebug = "Debug";
inline constexpr std::string_view kGoodies = "Goodies";
inline constexpr std::string_view kLanguages = "Languages";
inline constexpr std::string_view kScreen = "Screen";
} // namespace ini

// Folders the settings work with; the program maps the per-user folder to its
// local application-data folder and the program folder to its resources.
struct SettingsPaths {
    std::filesystem::path userDir;    // holds "ZYN.INI" and the user's print groups
    std::filesystem::path programDir; // holds "ZYN.STD" and the shipped print groups
};

struct PrintLayout {
    int columns = 2;
    int headerMargin = 0, topMargin = 10, leftMargin = 10, rgtMargin = 10, bottomMargin = 10,
        footerMargin = 10; // millimetres
    int lineSpace = 110;   // per cent
    int columnSpace = 110; // per cent
    FontSetting titleFont, bodyFont, subTitleFont, headerFont;
};

// The 13 switches of the interpretation printout.
struct InterpretationPrintOptions {
    bool generalBackground = true, loveAndSex = true, soulMate = true, otherIssues = true;
    bool twinWheel = true, doubleWheel = true, degreeDial = true, relationshipA = true,
         symbolExplanation = true, compElementMode = true, illustrations = true;
    bool complete = true, abridge = false;
};

class TZynSetup {
public:
    explicit TZynSetup(SettingsPaths paths = {});

    const SettingsPaths& Paths() const { return paths_; }
    std::filesystem::path UserIniPath() const;  // "ZYN.INI" in the per-user folder
    std::filesystem::path StandardPath() const; // "ZYN.STD" in the program folder

    // Reads every key (missing keys take their defaults). Throws SettingsError
    // only when the file exists but cannot be read.
    void LoadSettings(const std::filesystem::path& file);
    // Writes SaveOnExit, and with `full` every user choice (see the .cpp);
    // every other key of the file stays as it was. Throws SettingsError.
    void SaveSettings(const std::filesystem::path& file, bool full) const;
    // The 13 [InterpretationPrn] keys into the user's "ZYN.INI".
    void SaveInterpretationPrintOptions() const;
    void SavePrintGroup(PrintGroup group) const;
    void LoadPrintGroup(PrintGroup group);
    // [PrintLayout] into the user's "ZYN21.INI" and "ZYN.INI".
    void SavePrintLayout() const;

    // The current orb set for loading into charts: a name holding "&" (a menu
    // accelerator) loses its first "&" and is stored so; nothing when empty.
    std::optional<std::string> PrepareCurrentOrbSet();
    // Orb levels 0..3 take the texts of tokens 1014 .. 1017.
    void SetOrbSetNames(const TLanguage& language);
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

    // ---- Stored values (defaults as at creation, before any file is read)
    bool saveOnExit = false;
    bool hereAndNow = false;
    bool usDateFormat = false;
    bool hideAspects = true;
    bool chkZoneTime = true, chkSummerTime = true;
    bool chkStrong = true, chkMedium = false, chkWeak = false, chkSynastry = false;
    int houseSystem = 0; // 0 Placidus, 1 Koch, 2 Equal
    ZynColor graphColor = 255;

    int fromYear = 2020, toYear = 2023;
    std::string useTransitPlanets = "11111";
    std::string useTransitTrends = "1111";
    std::string useTransitAspects = "111111111";

    InterpretationPrintOptions interpretationPrn;

    bool printBW = false, printGraphBW = false;
    std::array<Placement, kPlacementCount> placements{};
    Placement& placement(PlacementKey k) { return placements[static_cast<std::size_t>(k)]; }
    const Placement& placement(PlacementKey k) const {
        return placements[static_cast<std::size_t>(k)];
    }

    PrintLayout printLayout;

    ZynColor wheelBackgroundColor = kColorNone;
    bool wheelBW = false, wheelGraphBW = false, useMemory = false;

    ZynColor interpretationBackground = kColorWindow;
    FontSetting interpretationFont;

    bool debugDatabase = false, excludeBody = false, tagLanguage = false, debugHelp = false;

    bool printPlanetPos = false;
    ZynColor titleBoxColor = RgbColor(224, 224, 224);
    ZynColor pageLineColor = 0;

    // ---- Runtime values, never stored
    int charSet = 1; // 161 (Greek) while the interface language is "GR"
    // Font defaults then use the Japanese face "MS Gothic".
    bool doubleByteSystem = false;

private:
    std::filesystem::path GroupReadPath(PrintGroup g) const;
    std::filesystem::path GroupWritePath(PrintGroup g) const;
    void WritePrintLayout(IniDocument& doc) const;

    SettingsPaths paths_;
    std::vector<std::string> languages_;
    int selected_ = -1;
    std::string place_, pictureFile_, orbisName_;
    bool houseOverride_ = false;
    int userHouseSystem_ = 0;
    std::array<std::string, 4> orbLevelNames_;
};

} // namespace zyn
