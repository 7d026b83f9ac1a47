/*
 * Keeps the program's lasting settings as one table of rows, each naming a section, key, kind,
 * default, the save that writes it and an accessor to the member holding the value. Reset, load
 * and every save walk that table. ReadRow turns a row's text into the member, falling back to the
 * row's default. WriteRow formats the member back into a document loaded from the existing file,
 * so lines the table does not name survive. The saves differ only in the predicate given to
 * SaveRows and the target file, and file problems become a SaveStatus that is remembered per file
 * and problem.
 */
#include "settings/zynsetup.h"

#include "calc/resources.h"

#include <algorithm>
#include <type_traits>

namespace zyn {
namespace fs = std::filesystem;

namespace {

// "MS Gothic" in its Japanese spelling, the face of double-byte systems.
constexpr std::string_view kJapaneseFace = "\xEF\xBC\xAD\xEF\xBC\xB3 "
                                           "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

// One entry of the placement table: the key name used in the INI file and the rectangle that key
// gets when the file lacks it.
struct PlacementRow {
    std::string_view key;
    Placement def;
};

// Indexed by static_cast of PlacementKey, so the rows must stay in the enum's order; a row moved
// here silently gives another key's name and default.
constexpr std::array<PlacementRow, kPlacementCount> kPlacements{{
    {"Wheel", {20, 27, 120, 120, true}},      {"WheelT", {20, 27, 120, 120, true}},
    {"WheelD", {20, 27, 120, 120, true}},     {"WheelX", {65, 125, 120, 120, true}},
    {"InformationS", {0, 2, 180, 21, true}},  {"InformationD", {0, 0, 60, 30, true}},
    {"InformationT", {0, 0, 60, 30, true}},   {"InformationG", {0, 0, 60, 30, true}},
    {"InformationX", {120, 0, 60, 30, true}}, {"InformationXG", {120, 0, 60, 25, true}},
    {"Symbol", {0, 5, 27, 225, true}},        {"Houses", {160, 159, 28, 70, true}},
    {"Aspects", {65, 170, 70, 70, true}},     {"AspectsD", {65, 170, 70, 70, true}},
    {"Planets", {140, 170, 50, 70, true}},    {"PlanetsD", {140, 170, 50, 70, true}},
    {"PlanetsT", {140, 170, 50, 70, true}},   {"PlanetsX", {0, 170, 50, 70, true}},
    {"PlanetsXD", {0, 170, 50, 70, true}},    {"Contact", {5, 140, 100, 30, true}},
    {"Harmony", {80, 175, 100, 30, true}},    {"Tension", {5, 210, 100, 30, true}},
    {"Mode", {0, 50, 140, 70, true}},         {"Element", {0, 100, 140, 70, true}},
}};

using PK = PlacementKey;

// Describes one print group file: its name, which black-and-white key it saves, and which
// placements it saves and loads.
struct GroupRow {
    std::string_view file;
    std::string_view bwKey; // "BW" or "GPHBW"
    // SavePrintGroup uses `written` and LoadPrintGroup uses `read`; the two lists are kept apart,
    // so a key may be in one and not the other.
    std::vector<PK> written;
    std::vector<PK> read;
};

// Indexed by static_cast of PrintGroup, so the rows follow the enum order DoubleWheel, TwinWheel,
// SingleWheel, Graphs.
const GroupRow& Group(PrintGroup g) {
    static const std::array<GroupRow, 4> rows{{
        // The double-wheel page edits both name boxes, so it keeps both; the
        // twin-wheel page shows both persons in its own box and leaves the
        // double-wheel page's second one alone.
        {"ZYN21.INI",
         "BW",
         {PK::WheelD, PK::PlanetsD, PK::PlanetsXD, PK::Houses, PK::AspectsD, PK::InformationD,
          PK::InformationX, PK::Symbol},
         {PK::WheelD, PK::InformationD, PK::InformationX, PK::AspectsD, PK::PlanetsD,
          PK::PlanetsXD}},
        {"ZYN22.INI",
         "BW",
         {PK::WheelT, PK::WheelX, PK::PlanetsT, PK::PlanetsX, PK::InformationT},
         {PK::WheelT, PK::WheelX, PK::InformationT, PK::PlanetsT, PK::PlanetsX}},
        {"ZYN23.INI",
         "BW",
         {PK::Wheel, PK::Planets, PK::Houses, PK::Aspects, PK::InformationS, PK::Symbol},
         {PK::Wheel, PK::InformationS, PK::Symbol, PK::Houses, PK::Aspects, PK::Planets}},
        {"ZYN24.INI",
         "GPHBW",
         {PK::Contact, PK::Mode, PK::Element, PK::Harmony, PK::Tension, PK::InformationG,
          PK::InformationXG},
         {PK::InformationG, PK::InformationXG, PK::Contact, PK::Harmony, PK::Tension, PK::Mode,
          PK::Element}},
    }};
    return rows[static_cast<std::size_t>(g)];
}

// The default of a placement as a group file reads it: the graph group's
// second name box is as tall as the first.
Placement GroupDefault(PK k) {
    // The table gives this key a height of 25; group files fall back to 30 instead.
    if (k == PK::InformationXG) return {120, 0, 60, 30, true};
    return DefaultPlacement(k);
}

// Splits on every comma and keeps empty pieces: "a,,b" gives "a", "", "b", and "" gives one empty
// piece.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // On the last piece comma is npos, so the length is huge and substr clamps it to the rest
        // of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Builds a row's font default; the colour always stays 0.
FontSetting DefaultFont(bool doubleByte, const FontDefault& d) {
    FontSetting f;
    // A default with set false stays unset (the consumer keeps its own font), except on
    // double-byte systems, where the Japanese face is still set at d.size.
    if (!d.set && !doubleByte) return f;
    f.name = doubleByte ? std::string(kJapaneseFace) : "Arial";
    f.size = d.size;
    f.style = d.style;
    f.set = true;
    return f;
}

} // namespace

// Reads a font text such as "Arial",9,0,2: the name is Arial, and the rest ",9,0,2" splits into
// "", "9", "0", "2".
FontSetting ParseFontText(std::string_view text) {
    FontSetting f;
    std::size_t nameEnd;
    const std::size_t q1 = text.find('"');
    // The second quote is only looked for when a first one exists; with fewer than two quotes the
    // parenthesised form is tried.
    const std::size_t q2 = q1 == std::string_view::npos ? q1 : text.find('"', q1 + 1);
    if (q2 != std::string_view::npos) {
        f.name = std::string(text.substr(q1 + 1, q2 - q1 - 1));
        nameEnd = q2 + 1;
    } else {
        // The closing parenthesis is searched from the opening one, so a ")" earlier in the text
        // is not taken.
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
        if (open == std::string_view::npos || close == std::string_view::npos) return {};
        f.name = std::string(text.substr(open + 1, close - open - 1));
        nameEnd = close + 1;
    }
    // The name is cut to 40 characters whichever form it came from.
    f.name = std::string(Utf8Prefix(f.name, 40));
    // After the name: ",size,colour,style".
    const auto parts = SplitCommas(text.substr(nameEnd));
    // The piece before the first comma is skipped, so any text between the name and that comma is
    // ignored; fewer than three commas gives an unset font.
    if (parts.size() < 4) return {};
    const auto size = ParseInteger(parts[1]);
    const auto color = ParseInteger(parts[2]);
    const auto style = ParseInteger(parts[3]);
    // One unparsable number rejects the whole font rather than keeping the parts that did parse.
    if (!size || !color || !style) return {};
    f.size = *size;
    f.color = *color;
    // Only the four style bits are kept: 18 becomes 2 (italic).
    f.style = *style & 15;
    f.set = true;
    return f;
}

// Always writes the quoted form, which ParseFontText reads back to the same name, size, colour and
// style.
std::string FontText(const FontSetting& font) {
    if (!font.set) return {};
    return "\"" + font.name + "\"," + std::to_string(font.size) + "," + std::to_string(font.color) +
           "," + std::to_string(font.style);
}

// A well-formed text like "20,27,120,120,0" gives {20,27,120,120,false}; any non-zero last number
// means printed.
Placement ParsePlacement(std::string_view text, Placement def) {
    // Forced on so that every fallback below returns a printed element, even when the default
    // passed in was not printed.
    def.printed = true;
    const auto parts = SplitCommas(text);
    // A missing key arrives as "", which splits into one piece and so gives the default.
    if (parts.size() != 5) return def;
    std::array<int, 5> v{};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto n = ParseInteger(parts[i]);
        if (!n) return def;
        v[i] = *n;
    }
    // Values are taken as parsed, with no range check on position or size.
    return {v[0], v[1], v[2], v[3], v[4] != 0};
}

std::string PlacementText(const Placement& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
           std::to_string(p.height) + "," + (p.printed ? "1" : "0");
}

// Example with default "11111": stored "101" becomes "10111111", is cut to "10111"; stored
// "1x0110" is cut to "1x011" and then mapped to "11011".
std::string CompleteFlags(std::string_view stored, std::string_view defaultRow) {
    std::string row(stored);
    row += defaultRow;
    // Cutting to the default's length keeps the row the size the consumers expect, whether the
    // stored row was short, long or absent.
    row.resize(defaultRow.size());
    // Anything but "0" counts as on, so the row holds only "1" and "0".
    for (char& c : row) c = c == '0' ? '0' : '1';
    return row;
}

// Same index rule as kPlacements: the key must be a valid enumerator.
std::string_view PlacementKeyName(PlacementKey k) {
    return kPlacements[static_cast<std::size_t>(k)].key;
}

Placement DefaultPlacement(PlacementKey k) { return kPlacements[static_cast<std::size_t>(k)].def; }

std::string_view PrintGroupFileName(PrintGroup g) { return Group(g).file; }

// Builds the settings table once and returns a view of it; the row order is the order saves write
// keys.
std::span<const SettingRow> TZynSetup::Declared() {
    using K = SettingKind;
    using S = SavedBy;
    using F = SettingField;
    using Setup = TZynSetup;
    using namespace ini;
    // A function-local static, built on first call and shared by all instances; the returned span
    // stays valid for the whole run.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> r{
            // [System], in the order of a full save.
            {kSystem, "SaveOnExit", K::Bool, S::EveryExit, false,
             [](Setup& s) -> F { return &s.saveOnExit; }},
            {kSystem, "HereAndNow", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.hereAndNow; }},
            {kSystem, "HouseSystem", K::Integer, S::FullSave, 0,
             [](Setup& s) -> F { return &s.houseSystem; }},
            {kSystem, "USDateFormat", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.usDateFormat; }},
            {kSystem, "HideAspects", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.hideAspects; }},
            {kSystem, "ChkZoneTime", K::Bool, S::FullSave, true,
             [](Setup& s) -> F { return &s.chkZoneTime; }},
            {kSystem, "ChkSummerTime", K::Bool, S::FullSave, true,
             [](Setup& s) -> F { return &s.chkSummerTime; }},
            {kSystem, "ChkStrong", K::Bool, S::FullSave, true,
             [](Setup& s) -> F { return &s.chkStrong; }},
            {kSystem, "ChkMedium", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.chkMedium; }},
            {kSystem, "ChkWeak", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.chkWeak; }},
            {kSystem, "ChkSynastry", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.chkSynastry; }},
            {kSystem, "OrbisName", K::Text, S::FullSave, std::string_view{},
             [](Setup& s) -> F { return &s.orbisName_; }},
            {kSystem, "GraphColor", K::Colour, S::FullSave, 255,
             [](Setup& s) -> F { return &s.graphColor; }},
            // The project's own web address (http or https); while empty the
            // about box and the toolbar lead to the bundled user guide.
            {kSystem, "WebSite", K::Text, S::Never, std::string_view{},
             [](Setup& s) -> F { return &s.webSite; }},

            {kStartup, "Place", K::Text, S::FullSave, std::string_view{},
             [](Setup& s) -> F { return &s.place_; }},

            {kAnalyse, "FromYear", K::Integer, S::FullSave, 2020,
             [](Setup& s) -> F { return &s.fromYear; }},
            {kAnalyse, "ToYear", K::Integer, S::FullSave, 2023,
             [](Setup& s) -> F { return &s.toYear; }},
            {kAnalyse, "UseTransitPlanets", K::Flags, S::FullSave, std::string_view("11111"),
             [](Setup& s) -> F { return &s.useTransitPlanets; }},
            {kAnalyse, "UseTransitTrends", K::Flags, S::FullSave, std::string_view("1111"),
             [](Setup& s) -> F { return &s.useTransitTrends; }},
            {kAnalyse, "UseTransitAspects", K::Flags, S::FullSave, std::string_view("100011001"),
             [](Setup& s) -> F { return &s.useTransitAspects; }},

            {kInterpretationPrn, "GeneralBackground", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.generalBackground; }},
            {kInterpretationPrn, "LoveAndSex", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.loveAndSex; }},
            {kInterpretationPrn, "SoulMate", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.soulMate; }},
            {kInterpretationPrn, "OtherIssues", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.otherIssues; }},
            {kInterpretationPrn, "ITwinWheel", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.twinWheel; }},
            {kInterpretationPrn, "IDoubleWheel", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.doubleWheel; }},
            {kInterpretationPrn, "IDegreeDial", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.degreeDial; }},
            {kInterpretationPrn, "IRelationshipA", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.relationshipA; }},
            {kInterpretationPrn, "ISymbolExplanation", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.symbolExplanation; }},
            {kInterpretationPrn, "ICompElementMode", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.compElementMode; }},
            {kInterpretationPrn, "IIllustrations", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.illustrations; }},
            {kInterpretationPrn, "IComplete", K::Bool, S::InterpretationPrint, true,
             [](Setup& s) -> F { return &s.interpretationPrn.complete; }},
            {kInterpretationPrn, "IAbridge", K::Bool, S::InterpretationPrint, false,
             [](Setup& s) -> F { return &s.interpretationPrn.abridge; }},
            {kInterpretationPrn, "ICompositePage", K::Bool, S::InterpretationPrint, false,
             [](Setup& s) -> F { return &s.interpretationPrn.compositePage; }},
            {kInterpretationPrn, "IDavisonPage", K::Bool, S::InterpretationPrint, false,
             [](Setup& s) -> F { return &s.interpretationPrn.davisonPage; }},

            {kPrintOptions, "BW", K::Bool, S::PrintGroups, false,
             [](Setup& s) -> F { return &s.printBW; }},
            {kPrintOptions, "GPHBW", K::Bool, S::PrintGroups, false,
             [](Setup& s) -> F { return &s.printGraphBW; }},
        };
        // The placements, one row per key of their own table.
        static constexpr auto placementField = []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<SettingField (*)(Setup&), sizeof...(I)>{
                [](Setup& s) -> F { return &s.placements[I]; }...};
        }
        (std::make_index_sequence<kPlacementCount>{});
        // Each placement row takes its key and default from kPlacements, so the table and the
        // placement array stay in step with PlacementKey.
        for (std::size_t i = 0; i < kPlacements.size(); ++i)
            r.push_back({kPrintOptions, kPlacements[i].key, K::Placement, S::PrintGroups,
                         kPlacements[i].def, placementField[i]});

        // Rows after the placements, appended so the full order stays: system keys, placements,
        // then layout and the rest.
        const std::vector<SettingRow> rest{
            {kPrintLayout, "Columns", K::Integer, S::FullSaveAndLayout, 2,
             [](Setup& s) -> F { return &s.printLayout.columns; }},
            {kPrintLayout, "HeaderMargin", K::Integer, S::FullSaveAndLayout, 0,
             [](Setup& s) -> F { return &s.printLayout.headerMargin; }},
            {kPrintLayout, "TopMargin", K::Integer, S::FullSaveAndLayout, 10,
             [](Setup& s) -> F { return &s.printLayout.topMargin; }},
            {kPrintLayout, "LeftMargin", K::Integer, S::FullSaveAndLayout, 10,
             [](Setup& s) -> F { return &s.printLayout.leftMargin; }},
            {kPrintLayout, "RgtMargin", K::Integer, S::FullSaveAndLayout, 10,
             [](Setup& s) -> F { return &s.printLayout.rgtMargin; }},
            {kPrintLayout, "BottomMargin", K::Integer, S::FullSaveAndLayout, 10,
             [](Setup& s) -> F { return &s.printLayout.bottomMargin; }},
            {kPrintLayout, "FooterMargin", K::Integer, S::FullSaveAndLayout, 10,
             [](Setup& s) -> F { return &s.printLayout.footerMargin; }},
            {kPrintLayout, "LineSpace", K::Integer, S::FullSaveAndLayout, 110,
             [](Setup& s) -> F { return &s.printLayout.lineSpace; }},
            {kPrintLayout, "ColumnSpace", K::Integer, S::FullSaveAndLayout, 110,
             [](Setup& s) -> F { return &s.printLayout.columnSpace; }},
            {kPrintLayout, "TitleFont", K::Font, S::FullSaveAndLayout, FontDefault{18, 0},
             [](Setup& s) -> F { return &s.printLayout.titleFont; }},
            {kPrintLayout, "BodyFont", K::Font, S::FullSaveAndLayout, FontDefault{9, 0},
             [](Setup& s) -> F { return &s.printLayout.bodyFont; }},
            {kPrintLayout, "SubTitleFont", K::Font, S::FullSaveAndLayout, FontDefault{12, 0},
             [](Setup& s) -> F { return &s.printLayout.subTitleFont; }},
            {kPrintLayout, "HeaderFont", K::Font, S::FullSaveAndLayout,
             FontDefault{9, FontSetting::Italic},
             [](Setup& s) -> F { return &s.printLayout.headerFont; }},

            {kWheelDrawing, "BackgroundColor", K::Colour, S::FullSave, kColorNone,
             [](Setup& s) -> F { return &s.wheelBackgroundColor; }},
            {kWheelDrawing, "PictureFile", K::Text, S::FullSave, std::string_view{},
             [](Setup& s) -> F { return &s.pictureFile_; }},
            {kWheelDrawing, "BW", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.wheelBW; }},
            {kWheelDrawing, "GPHBW", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.wheelGraphBW; }},
            {kWheelDrawing, "UseMemory", K::Bool, S::FullSave, false,
             [](Setup& s) -> F { return &s.useMemory; }},

            {kInterpretation, "BackgroundColor", K::Colour, S::FullSave, kColorWindow,
             [](Setup& s) -> F { return &s.interpretationBackground; }},
            {kInterpretation, "Font", K::Font, S::FullSave, FontDefault{9, 0, false},
             [](Setup& s) -> F { return &s.interpretationFont; }},

            {kDebug, "Database", K::Bool, S::Never, false,
             [](Setup& s) -> F { return &s.debugDatabase; }},
            {kDebug, "ExcludeBody", K::Bool, S::Never, false,
             [](Setup& s) -> F { return &s.excludeBody; }},
            {kDebug, "TagLanguage", K::Bool, S::Never, false,
             [](Setup& s) -> F { return &s.tagLanguage; }},
            {kDebug, "DebugHelp", K::Bool, S::Never, false,
             [](Setup& s) -> F { return &s.debugHelp; }},

            {kGoodies, "PrintPlanetPos", K::Bool, S::Never, false,
             [](Setup& s) -> F { return &s.printPlanetPos; }},
            {kGoodies, "TitleBoxColor", K::Colour, S::Never, RgbColor(224, 224, 224),
             [](Setup& s) -> F { return &s.titleBoxColor; }},
            {kGoodies, "PageLineColor", K::Colour, S::Never, 0,
             [](Setup& s) -> F { return &s.pageLineColor; }},

            {kLanguages, "Selected", K::Selection, S::FullSave, 1,
             [](Setup& s) -> F { return &s.selected_; }},
        };
        r.insert(r.end(), rest.begin(), rest.end());
        return r;
    }();
    return rows;
}

TZynSetup::TZynSetup(SettingsPaths paths)
    : paths_(std::move(paths)) {
    // Applies every row's default through the same code that loads a file; doubleByteSystem is
    // still false here, so font defaults are those of a single-byte system.
    ResetToDefaults();
}

void TZynSetup::ResetToDefaults() {
    const IniDocument empty;
    // An empty document answers every key as missing, so ReadRow falls back to each row's default;
    // the default logic therefore lives only in ReadRow.
    for (const SettingRow& row : Declared()) ReadRow(empty, row);
}

// A row's kind must match the alternatives held in its default and field, or std::get throws
// std::bad_variant_access.
void TZynSetup::ReadRow(const IniDocument& doc, const SettingRow& row) {
    const SettingField field = row.field(*this);
    // Fetched for every kind, though only Text, Flags, Font and Placement use it.
    const auto text = doc.Get(row.section, row.key);
    switch (row.kind) {
    case SettingKind::Bool:
        *std::get<bool*>(field) = doc.ReadBool(row.section, row.key, std::get<bool>(row.def));
        break;
    case SettingKind::Integer:
    case SettingKind::Colour:
        *std::get<int*>(field) = doc.ReadInteger(row.section, row.key, std::get<int>(row.def));
        break;
    // Goes through SetSelected, so a value outside 0..LanguageCount() leaves the current
    // selection; at construction the list is empty and the default 1 is refused, leaving -1.
    case SettingKind::Selection:
        SetSelected(doc.ReadInteger(row.section, row.key, std::get<int>(row.def)));
        break;
    case SettingKind::Text:
        *std::get<std::string*>(field) =
            text.value_or(std::string(std::get<std::string_view>(row.def)));
        break;
    case SettingKind::Flags:
        *std::get<std::string*>(field) =
            CompleteFlags(text.value_or(""), std::get<std::string_view>(row.def));
        break;
    // A present key that does not parse gives an unset font, not the row's default.
    case SettingKind::Font:
        *std::get<FontSetting*>(field) =
            text ? ParseFontText(*text)
                 : DefaultFont(doubleByteSystem, std::get<FontDefault>(row.def));
        break;
    case SettingKind::Placement:
        *std::get<Placement*>(field) =
            ParsePlacement(text.value_or(""), std::get<Placement>(row.def));
        break;
    }
}

// Formats one member by its variant type and writes it under the row's section and key.
void TZynSetup::WriteRow(IniDocument& doc, const SettingRow& row) const {
    // Writing only reads the member; the table's accessors take a mutable object.
    const SettingField field = row.field(const_cast<TZynSetup&>(*this));
    std::string text;
    // Dispatches on the pointer type alone; Integer, Colour and Selection rows all take the int
    // branch.
    std::visit(
        [&](auto* value) {
            using T = std::remove_pointer_t<decltype(value)>;
            // While the override is on, only the houseSystem member is swapped: with houseSystem 1
            // forced and the user's own 0, a full save writes "0".
            if constexpr (std::is_same_v<T, bool>)
                text = *value ? "1" : "0";
            else if constexpr (std::is_same_v<T, int>)
                // A full save keeps the user's own house system while another
                // is forced for the current charts.
                text = std::to_string(value == &houseSystem && houseOverride_ ? userHouseSystem_
                                                                              : *value);
            else if constexpr (std::is_same_v<T, std::string>)
                text = *value;
            else if constexpr (std::is_same_v<T, FontSetting>)
                text = FontText(*value);
            else
                text = PlacementText(*value);
        },
        field);
    doc.WriteString(row.section, row.key, text);
}

// Turns a file error into a status and records the file and problem pair.
SaveStatus TZynSetup::Report(const fs::path& file, const SettingsError& e) const {
    SaveStatus status;
    status.problem = e.Problem();
    status.message = e.what();
    // insert reports false for a pair already present, which marks the problem as repeated;
    // reported_ is mutable so the const saves can record it.
    status.repeated = !reported_.insert({file.string(), e.Problem()}).second;
    return status;
}

template <class Wanted>
SaveStatus TZynSetup::SaveRows(const fs::path& file, Wanted wanted) const {
    // Both loading and saving can throw SettingsError; either way the caller gets a status instead
    // of an exception.
    try {
        // The existing file is loaded first so keys not selected by `wanted` and lines outside the
        // table are kept.
        IniDocument doc = IniDocument::Load(file);
        for (const SettingRow& row : Declared())
            if (wanted(row)) WriteRow(doc, row);
        SaveStatus status;
        // Save reports whether anything was actually written.
        status.written = doc.Save(file);
        return status;
    } catch (const SettingsError& e) {
        return Report(file, e);
    }
}

// An existing file of any letter case is used; otherwise the upper-case name in the per-user
// folder.
fs::path TZynSetup::UserIniPath() const {
    return FindFileIgnoringCase(paths_.userDir, "ZYN.INI").value_or(paths_.userDir / "ZYN.INI");
}

fs::path TZynSetup::StandardPath() const {
    return FindFileIgnoringCase(paths_.programDir, "ZYN.STD")
        .value_or(paths_.programDir / "ZYN.STD");
}

// Loads all table rows from one file, then replaces the language list when the file has one.
void TZynSetup::LoadSettings(const fs::path& file) {
    IniDocument doc;
    // The document is loaded before any member changes, so a throw leaves the settings as they
    // were.
    try {
        doc = IniDocument::Load(file);
    } catch (const SettingsError& e) {
        // Recorded so that a later save failing the same way on the same file is marked repeated.
        reported_.insert({file.string(), e.Problem()});
        throw;
    }
    for (const SettingRow& row : Declared()) ReadRow(doc, row);
    // orbLevelNames_ is empty until SetOrbSetNames is called, and then this fallback is also
    // empty.
    if (orbisName_.empty()) orbisName_ = orbLevelNames_[1];

    // A file without any language entry (a user's file, which saving never
    // gives one) keeps the list read before, so the languages stay offered.
    std::vector<std::string> languages;
    // Blank or missing entries are skipped, so Country1, Country3 gives a two-entry list.
    for (int i = 1; i <= 8; ++i) {
        const auto entry = doc.Get(ini::kLanguages, "Country" + std::to_string(i));
        if (entry && !entry->empty()) languages.push_back(*entry);
    }
    if (!languages.empty()) {
        languages_ = std::move(languages);
        // The table pass above checked Selected against the old list; read again now that the new
        // list is in place. With an empty old list and Selected=3 over four countries, the first
        // pass refuses 3 and this one accepts it.
        SetSelected(doc.ReadInteger(ini::kLanguages, "Selected", 1)); // now within the list
    }
}

// Without `full` only SaveOnExit qualifies, the one row with EveryExit; rows saved Never, by the
// interpretation print or by print groups are never written here.
SaveStatus TZynSetup::SaveSettings(const fs::path& file, bool full) const {
    return SaveRows(file, [full](const SettingRow& row) {
        return row.savedBy == SavedBy::EveryExit ||
               (full &&
                (row.savedBy == SavedBy::FullSave || row.savedBy == SavedBy::FullSaveAndLayout));
    });
}

// Always goes to the user's "ZYN.INI", whatever file the settings were loaded from.
SaveStatus TZynSetup::SaveInterpretationPrintOptions() const {
    return SaveRows(UserIniPath(), [](const SettingRow& row) {
        return row.savedBy == SavedBy::InterpretationPrint;
    });
}

// Group files are user data: a copy in the per-user folder wins over the
// shipped one in the program folder, and saving always goes to the user's.
fs::path TZynSetup::GroupReadPath(PrintGroup g) const {
    const std::string_view name = Group(g).file;
    if (auto user = FindFileIgnoringCase(paths_.userDir, name)) return *user;
    return FindFileIgnoringCase(paths_.programDir, name).value_or(paths_.programDir / name);
}

// Unlike reading, the program folder is never used, so the shipped group files are not
// overwritten.
fs::path TZynSetup::GroupWritePath(PrintGroup g) const {
    const std::string_view name = Group(g).file;
    return FindFileIgnoringCase(paths_.userDir, name).value_or(paths_.userDir / name);
}

// Writes the group's black-and-white key and its written placements to the user's copy of the
// group file.
SaveStatus TZynSetup::SavePrintGroup(PrintGroup group) const {
    const GroupRow& g = Group(group);
    return SaveRows(GroupWritePath(group), [&g](const SettingRow& row) {
        // Checked first so that the [WheelDrawing] rows, which reuse the keys "BW" and "GPHBW",
        // are never written into a group file.
        if (row.savedBy != SavedBy::PrintGroups) return false;
        // BW and GPHBW are the only Bool rows saved by print groups; each group writes just the
        // one its bwKey names.
        if (row.kind == SettingKind::Bool) return row.key == g.bwKey;
        return std::any_of(g.written.begin(), g.written.end(),
                           [&](PK k) { return PlacementKeyName(k) == row.key; });
    });
}

// Reads the group's placements; a missing key gives GroupDefault with printed on.
void TZynSetup::LoadPrintGroup(PrintGroup group) {
    const GroupRow& row = Group(group);
    // Unlike the saves, a SettingsError from loading is not caught and reaches the caller.
    const IniDocument doc = IniDocument::Load(GroupReadPath(group));
    // Only the graph group restores a black-and-white flag here, defaulting to off.
    if (group == PrintGroup::Graphs)
        printGraphBW = doc.ReadBool(ini::kPrintOptions, "GPHBW", false);
    for (PK k : row.read)
        placement(k) = ParsePlacement(doc.ReadString(ini::kPrintOptions, PlacementKeyName(k), ""),
                                      GroupDefault(k));
}

// Writes the layout rows to the user's "ZYN21.INI" and "ZYN.INI" and folds both results into one
// status.
SaveStatus TZynSetup::SavePrintLayout() const {
    // The page layout also goes into "ZYN.INI", the file the layout is read
    // from at start-up, so that a saved layout is not lost.
    const auto layout = [](const SettingRow& row) {
        return row.savedBy == SavedBy::FullSaveAndLayout;
    };
    SaveStatus status = SaveRows(GroupWritePath(PrintGroup::DoubleWheel), layout);
    // Attempted even when the first save failed.
    SaveStatus user = SaveRows(UserIniPath(), layout);
    // On success of the first save the result counts as written if either file changed.
    if (status) user.written = user.written || status.written;
    // A failure of the group file takes precedence and its status is returned; otherwise the
    // "ZYN.INI" status, with its own problem if it had one.
    return status ? user : status;
}

// "&Strong" becomes "Strong" and is kept that way; only the first "&" is removed, so "A&&B"
// becomes "A&B".
std::optional<std::string> TZynSetup::PrepareCurrentOrbSet() {
    if (const std::size_t amp = orbisName_.find('&'); amp != std::string::npos)
        orbisName_.erase(amp, 1);
    if (orbisName_.empty()) return std::nullopt;
    return orbisName_;
}

// For an entry "GR=Greek" gives "GR"; an index outside the list gives "".
std::string TZynSetup::LanguageCode(int index) const {
    if (index < 0 || index >= LanguageCount()) return {};
    return std::string(Utf8Prefix(languages_[static_cast<std::size_t>(index)], 2));
}

std::string TZynSetup::LanguageName(int index) const {
    if (index < 0 || index >= LanguageCount()) return {};
    const std::string& e = languages_[static_cast<std::size_t>(index)];
    // Skips the bytes of the first three characters, the code and "=", so "GR=Greek" gives
    // "Greek".
    const std::size_t skip = Utf8Prefix(e, 3).size();
    return e.substr(skip);
}

// The selection is 1-based, and 0 is also accepted; LanguageCount() itself is the highest valid
// value.
void TZynSetup::SetSelected(int n) {
    if (n >= 0 && n <= LanguageCount()) selected_ = n;
}

// Assigns only when the value differs.
void TZynSetup::SetPlace(std::string_view v) {
    if (place_ != v) place_ = v;
}

void TZynSetup::SetPictureFile(std::string_view v) {
    if (pictureFile_ != v) pictureFile_ = v;
}

void TZynSetup::SetOrbisName(std::string_view v) {
    if (orbisName_ != v) orbisName_ = v;
}

// Both values are stored together; userHouseSystem_ is only used by WriteRow while `on` is true.
void TZynSetup::SetHouseSystemOverride(bool on, int userHouseSystem) {
    houseOverride_ = on;
    userHouseSystem_ = userHouseSystem;
}

} // namespace zyn
