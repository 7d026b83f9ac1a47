#include "settings/zynsetup.h"

#include "calc/resources.h"
#include "settings/language.h"

#include <algorithm>

namespace zyn {
namespace fs = std::filesystem;

namespace {

// "MS Gothic" in its Japanese spelling, the face of double-byte systems.
constexpr std::string_view kJapaneseFace = "\xEF\xBC\xAD\xEF\xBC\xB3 "
                                           "\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

struct PlacementRow {
    std::string_view key;
    Placement def;
};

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

struct GroupRow {
    std::string_view file;
    std::string_view bwKey; // "BW" or "GPHBW"
    std::vector<PK> written;
    std::vector<PK> read;
};

const GroupRow& Group(PrintGroup g) {
    static const std::array<GroupRow, 4> rows{{
        {"ZYN21.INI",
         "BW",
         {PK::WheelD, PK::PlanetsD, PK::PlanetsXD, PK::Houses, PK::AspectsD, PK::InformationD,
          PK::Symbol},
         {PK::WheelD, PK::InformationD, PK::InformationX, PK::AspectsD, PK::PlanetsD,
          PK::PlanetsXD}},
        {"ZYN22.INI",
         "BW",
         {PK::WheelT, PK::WheelX, PK::PlanetsT, PK::PlanetsX, PK::InformationT},
         {PK::WheelT, PK::WheelX, PK::InformationT, PK::InformationX, PK::PlanetsT, PK::PlanetsX}},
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
    if (k == PK::InformationXG) return {120, 0, 60, 30, true};
    return DefaultPlacement(k);
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

FontSetting DefaultFont(bool doubleByte, int size, int style) {
    FontSetting f;
    f.name = doubleByte ? std::string(kJapaneseFace) : "Arial";
    f.size = size;
    f.style = style;
    f.set = true;
    return f;
}

FontSetting ReadFont(const IniDocument& doc, std::string_view section, std::string_view key,
                     const FontSetting& def) {
    const auto text = doc.Get(section, key);
    return text ? ParseFontText(*text) : def;
}

} // namespace

FontSetting ParseFontText(std::string_view text) {
    FontSetting f;
    std::size_t nameEnd;
    const std::size_t q1 = text.find('"');
    const std::size_t q2 = q1 == std::string_view::npos ? q1 : text.find('"', q1 + 1);
    if (q2 != std::string_view::npos) {
        f.name = std::string(text.substr(q1 + 1, q2 - q1 - 1));
        nameEnd = q2 + 1;
    } else {
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
        if (open == std::string_view::npos || close == std::string_view::npos) return {};
        f.name = std::string(text.substr(open + 1, close - open - 1));
        nameEnd = close + 1;
    }
    f.name = std::string(Utf8Prefix(f.name, 40));
    // After the name: ",size,colour,style".
    const auto parts = SplitCommas(text.substr(nameEnd));
    if (parts.size() < 4) return {};
    const auto size = ParseInteger(parts[1]);
    const auto color = ParseInteger(parts[2]);
    const auto style = ParseInteger(parts[3]);
    if (!size || !color || !style) return {};
    f.size = *size;
    f.color = *color;
    f.style = *style & 15;
    f.set = true;
    return f;
}

std::string FontText(const FontSetting& font) {
    if (!font.set) return {};
    return "\"" + font.name + "\"," + std::to_string(font.size) + "," + std::to_string(font.color) +
           "," + std::to_string(font.style);
}

Placement ParsePlacement(std::string_view text, Placement def) {
    def.printed = true;
    const auto parts = SplitCommas(text);
    if (parts.size() != 5) return def;
    std::array<int, 5> v{};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto n = ParseInteger(parts[i]);
        if (!n) return def;
        v[i] = *n;
    }
    return {v[0], v[1], v[2], v[3], v[4] != 0};
}

std::string PlacementText(const Placement& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
           std::to_string(p.height) + "," + (p.printed ? "1" : "0");
}

std::string CompleteFlags(std::string_view stored, std::string_view defaultRow) {
    std::string row(stored);
    row += defaultRow;
    row.resize(defaultRow.size());
    // Anything but "0" counts as on, so the row holds only "1" and "0".
    for (char& c : row) c = c == '0' ? '0' : '1';
    return row;
}

std::string_view PlacementKeyName(PlacementKey k) {
    return kPlacements[static_cast<std::size_t>(k)].key;
}

Placement DefaultPlacement(PlacementKey k) { return kPlacements[static_cast<std::size_t>(k)].def; }

std::string_view PrintGroupFileName(PrintGroup g) { return Group(g).file; }

TZynSetup::TZynSetup(SettingsPaths paths)
    : paths_(std::move(paths)) {
    for (int i = 0; i < kPlacementCount; ++i)
        placements[static_cast<std::size_t>(i)] = kPlacements[static_cast<std::size_t>(i)].def;
}

fs::path TZynSetup::UserIniPath() const {
    return FindFileIgnoringCase(paths_.userDir, "ZYN.INI").value_or(paths_.userDir / "ZYN.INI");
}

fs::path TZynSetup::StandardPath() const {
    return FindFileIgnoringCase(paths_.programDir, "ZYN.STD")
        .value_or(paths_.programDir / "ZYN.STD");
}

void TZynSetup::LoadSettings(const fs::path& file) {
    using namespace ini;
    const IniDocument doc = IniDocument::Load(file);
    const bool db = doubleByteSystem;

    saveOnExit = doc.ReadBool(kSystem, "SaveOnExit", false);
    hereAndNow = doc.ReadBool(kSystem, "HereAndNow", false);
    usDateFormat = doc.ReadBool(kSystem, "USDateFormat", false);
    hideAspects = doc.ReadBool(kSystem, "HideAspects", false);
    chkZoneTime = doc.ReadBool(kSystem, "ChkZoneTime", true);
    chkSummerTime = doc.ReadBool(kSystem, "ChkSummerTime", true);
    chkStrong = doc.ReadBool(kSystem, "ChkStrong", true);
    chkMedium = doc.ReadBool(kSystem, "ChkMedium", false);
    chkWeak = doc.ReadBool(kSystem, "ChkWeak", false);
    chkSynastry = doc.ReadBool(kSystem, "ChkSynastry", false);
    houseSystem = doc.ReadInteger(kSystem, "HouseSystem", 0);
    orbisName_ = doc.ReadString(kSystem, "OrbisName", "");
    if (orbisName_.empty()) orbisName_ = orbLevelNames_[1];
    graphColor = doc.ReadInteger(kSystem, "GraphColor", 255);

    place_ = doc.ReadString(kStartup, "Place", "");

    fromYear = doc.ReadInteger(kAnalyse, "FromYear", 2020);
    toYear = doc.ReadInteger(kAnalyse, "ToYear", 2023);
    useTransitPlanets = CompleteFlags(doc.ReadString(kAnalyse, "UseTransitPlanets", ""), "11111");
    useTransitTrends = CompleteFlags(doc.ReadString(kAnalyse, "UseTransitTrends", ""), "1111");
    useTransitAspects =
        CompleteFlags(doc.ReadString(kAnalyse, "UseTransitAspects", ""), "100011001");

    auto& p = interpretationPrn;
    p.generalBackground = doc.ReadBool(kInterpretationPrn, "GeneralBackground", true);
    p.loveAndSex = doc.ReadBool(kInterpretationPrn, "LoveAndSex", true);
    p.soulMate = doc.ReadBool(kInterpretationPrn, "SoulMate", true);
    p.otherIssues = doc.ReadBool(kInterpretationPrn, "OtherIssues", true);
    p.twinWheel = doc.ReadBool(kInterpretationPrn, "ITwinWheel", true);
    p.doubleWheel = doc.ReadBool(kInterpretationPrn, "IDoubleWheel", true);
    p.degreeDial = doc.ReadBool(kInterpretationPrn, "IDegreeDial", true);
    p.relationshipA = doc.ReadBool(kInterpretationPrn, "IRelationshipA", true);
    p.symbolExplanation = doc.ReadBool(kInterpretationPrn, "ISymbolExplanation", true);
    p.compElementMode = doc.ReadBool(kInterpretationPrn, "ICompElementMode", true);
    p.illustrations = doc.ReadBool(kInterpretationPrn, "IIllustrations", true);
    p.complete = doc.ReadBool(kInterpretationPrn, "IComplete", true);
    p.abridge = doc.ReadBool(kInterpretationPrn, "IAbridge", false);

    printBW = doc.ReadBool(kPrintOptions, "BW", false);
    printGraphBW = doc.ReadBool(kPrintOptions, "GPHBW", false);
    for (int i = 0; i < kPlacementCount; ++i) {
        const auto& row = kPlacements[static_cast<std::size_t>(i)];
        placements[static_cast<std::size_t>(i)] =
            ParsePlacement(doc.ReadString(kPrintOptions, row.key, ""), row.def);
    }

    auto& l = printLayout;
    l.columns = doc.ReadInteger(kPrintLayout, "Columns", 2);
    l.headerMargin = doc.ReadInteger(kPrintLayout, "HeaderMargin", 0);
    l.topMargin = doc.ReadInteger(kPrintLayout, "TopMargin", 10);
    l.leftMargin = doc.ReadInteger(kPrintLayout, "LeftMargin", 10);
    l.rgtMargin = doc.ReadInteger(kPrintLayout, "RgtMargin", 10);
    l.bottomMargin = doc.ReadInteger(kPrintLayout, "BottomMargin", 10);
    l.footerMargin = doc.ReadInteger(kPrintLayout, "FooterMargin", 10);
    l.lineSpace = doc.ReadInteger(kPrintLayout, "LineSpace", 110);
    l.columnSpace = doc.ReadInteger(kPrintLayout, "ColumnSpace", 110);
    l.titleFont = ReadFont(doc, kPrintLayout, "TitleFont", DefaultFont(db, 18, 0));
    l.bodyFont = ReadFont(doc, kPrintLayout, "BodyFont", DefaultFont(db, 9, 0));
    l.subTitleFont = ReadFont(doc, kPrintLayout, "SubTitleFont", DefaultFont(db, 12, 0));
    l.headerFont =
        ReadFont(doc, kPrintLayout, "HeaderFont", DefaultFont(db, 9, FontSetting::Italic));

    wheelBackgroundColor = doc.ReadInteger(kWheelDrawing, "BackgroundColor", kColorNone);
    pictureFile_ = doc.ReadString(kWheelDrawing, "PictureFile", "");
    wheelBW = doc.ReadBool(kWheelDrawing, "BW", false);
    wheelGraphBW = doc.ReadBool(kWheelDrawing, "GPHBW", false);
    useMemory = doc.ReadBool(kWheelDrawing, "UseMemory", false);

    interpretationBackground = doc.ReadInteger(kInterpretation, "BackgroundColor", kColorWindow);
    interpretationFont =
        ReadFont(doc, kInterpretation, "Font", db ? DefaultFont(true, 9, 0) : FontSetting{});

    debugDatabase = doc.ReadBool(kDebug, "Database", false);
    excludeBody = doc.ReadBool(kDebug, "ExcludeBody", false);
    tagLanguage = doc.ReadBool(kDebug, "TagLanguage", false);
    debugHelp = doc.ReadBool(kDebug, "DebugHelp", false);

    printPlanetPos = doc.ReadBool(kGoodies, "PrintPlanetPos", false);
    titleBoxColor = doc.ReadInteger(kGoodies, "TitleBoxColor", RgbColor(224, 224, 224));
    pageLineColor = doc.ReadInteger(kGoodies, "PageLineColor", 0);

    // A file without any language entry (a user's file, which saving never
    // gives one) keeps the list read before, so the languages stay offered.
    std::vector<std::string> languages;
    for (int i = 1; i <= 8; ++i) {
        const auto entry = doc.Get(kLanguages, "Country" + std::to_string(i));
        if (entry && !entry->empty()) languages.push_back(*entry);
    }
    if (!languages.empty()) languages_ = std::move(languages);
    SetSelected(doc.ReadInteger(kLanguages, "Selected", 1));
}

void TZynSetup::SaveSettings(const fs::path& file, bool full) const {
    using namespace ini;
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool(kSystem, "SaveOnExit", saveOnExit);
    if (full) {
        doc.WriteBool(kSystem, "HereAndNow", hereAndNow);
        doc.WriteInteger(kSystem, "HouseSystem", houseOverride_ ? userHouseSystem_ : houseSystem);
        doc.WriteBool(kSystem, "USDateFormat", usDateFormat);
        doc.WriteBool(kSystem, "HideAspects", hideAspects);
        doc.WriteBool(kSystem, "ChkZoneTime", chkZoneTime);
        doc.WriteBool(kSystem, "ChkSummerTime", chkSummerTime);
        doc.WriteBool(kSystem, "ChkStrong", chkStrong);
        doc.WriteBool(kSystem, "ChkMedium", chkMedium);
        doc.WriteBool(kSystem, "ChkWeak", chkWeak);
        doc.WriteBool(kSystem, "ChkSynastry", chkSynastry);
        doc.WriteString(kSystem, "OrbisName", orbisName_);
        doc.WriteInteger(kSystem, "GraphColor", graphColor);
        doc.WriteString(kStartup, "Place", place_);
        doc.WriteInteger(kAnalyse, "FromYear", fromYear);
        doc.WriteInteger(kAnalyse, "ToYear", toYear);
        doc.WriteString(kAnalyse, "UseTransitPlanets", useTransitPlanets);
        doc.WriteString(kAnalyse, "UseTransitTrends", useTransitTrends);
        doc.WriteString(kAnalyse, "UseTransitAspects", useTransitAspects);
        WritePrintLayout(doc);
        doc.WriteInteger(kWheelDrawing, "BackgroundColor", wheelBackgroundColor);
        doc.WriteString(kWheelDrawing, "PictureFile", pictureFile_);
        doc.WriteBool(kWheelDrawing, "BW", wheelBW);
        doc.WriteBool(kWheelDrawing, "GPHBW", wheelGraphBW);
        doc.WriteBool(kWheelDrawing, "UseMemory", useMemory);
        doc.WriteInteger(kInterpretation, "BackgroundColor", interpretationBackground);
        doc.WriteString(kInterpretation, "Font", FontText(interpretationFont));
        doc.WriteInteger(kLanguages, "Selected", selected_);
    }
    doc.Save(file);
}

void TZynSetup::WritePrintLayout(IniDocument& doc) const {
    using namespace ini;
    const auto& l = printLayout;
    doc.WriteInteger(kPrintLayout, "Columns", l.columns);
    doc.WriteInteger(kPrintLayout, "HeaderMargin", l.headerMargin);
    doc.WriteInteger(kPrintLayout, "TopMargin", l.topMargin);
    doc.WriteInteger(kPrintLayout, "LeftMargin", l.leftMargin);
    doc.WriteInteger(kPrintLayout, "RgtMargin", l.rgtMargin);
    doc.WriteInteger(kPrintLayout, "BottomMargin", l.bottomMargin);
    doc.WriteInteger(kPrintLayout, "FooterMargin", l.footerMargin);
    doc.WriteInteger(kPrintLayout, "LineSpace", l.lineSpace);
    doc.WriteInteger(kPrintLayout, "ColumnSpace", l.columnSpace);
    doc.WriteString(kPrintLayout, "TitleFont", FontText(l.titleFont));
    doc.WriteString(kPrintLayout, "BodyFont", FontText(l.bodyFont));
    doc.WriteString(kPrintLayout, "SubTitleFont", FontText(l.subTitleFont));
    doc.WriteString(kPrintLayout, "HeaderFont", FontText(l.headerFont));
}

void TZynSetup::SaveInterpretationPrintOptions() const {
    using namespace ini;
    const fs::path file = UserIniPath();
    IniDocument doc = IniDocument::Load(file);
    const auto& p = interpretationPrn;
    doc.WriteBool(kInterpretationPrn, "GeneralBackground", p.generalBackground);
    doc.WriteBool(kInterpretationPrn, "LoveAndSex", p.loveAndSex);
    doc.WriteBool(kInterpretationPrn, "SoulMate", p.soulMate);
    doc.WriteBool(kInterpretationPrn, "OtherIssues", p.otherIssues);
    doc.WriteBool(kInterpretationPrn, "ITwinWheel", p.twinWheel);
    doc.WriteBool(kInterpretationPrn, "IDoubleWheel", p.doubleWheel);
    doc.WriteBool(kInterpretationPrn, "IDegreeDial", p.degreeDial);
    doc.WriteBool(kInterpretationPrn, "IRelationshipA", p.relationshipA);
    doc.WriteBool(kInterpretationPrn, "ISymbolExplanation", p.symbolExplanation);
    doc.WriteBool(kInterpretationPrn, "ICompElementMode", p.compElementMode);
    doc.WriteBool(kInterpretationPrn, "IIllustrations", p.illustrations);
    doc.WriteBool(kInterpretationPrn, "IComplete", p.complete);
    doc.WriteBool(kInterpretationPrn, "IAbridge", p.abridge);
    doc.Save(file);
}

// Group files are user data: a copy in the per-user folder wins over the
// shipped one in the program folder, and saving always goes to the user's.
fs::path TZynSetup::GroupReadPath(PrintGroup g) const {
    const std::string_view name = Group(g).file;
    if (auto user = FindFileIgnoringCase(paths_.userDir, name)) return *user;
    return FindFileIgnoringCase(paths_.programDir, name).value_or(paths_.programDir / name);
}

fs::path TZynSetup::GroupWritePath(PrintGroup g) const {
    const std::string_view name = Group(g).file;
    return FindFileIgnoringCase(paths_.userDir, name).value_or(paths_.userDir / name);
}

void TZynSetup::SavePrintGroup(PrintGroup group) const {
    const GroupRow& row = Group(group);
    const fs::path file = GroupWritePath(group);
    IniDocument doc = IniDocument::Load(file);
    doc.WriteBool(ini::kPrintOptions, row.bwKey, row.bwKey == "BW" ? printBW : printGraphBW);
    for (PK k : row.written)
        doc.WriteString(ini::kPrintOptions, PlacementKeyName(k), PlacementText(placement(k)));
    doc.Save(file);
}

void TZynSetup::LoadPrintGroup(PrintGroup group) {
    const GroupRow& row = Group(group);
    const IniDocument doc = IniDocument::Load(GroupReadPath(group));
    if (group == PrintGroup::Graphs)
        printGraphBW = doc.ReadBool(ini::kPrintOptions, "GPHBW", false);
    for (PK k : row.read)
        placement(k) = ParsePlacement(doc.ReadString(ini::kPrintOptions, PlacementKeyName(k), ""),
                                      GroupDefault(k));
}

void TZynSetup::SavePrintLayout() const {
    // The page layout also goes into "ZYN.INI", the file the layout is read
    // from at start-up, so that a saved layout is not lost.
    for (const fs::path& file : {GroupWritePath(PrintGroup::DoubleWheel), UserIniPath()}) {
        IniDocument doc = IniDocument::Load(file);
        WritePrintLayout(doc);
        doc.Save(file);
    }
}

std::optional<std::string> TZynSetup::PrepareCurrentOrbSet() {
    if (const std::size_t amp = orbisName_.find('&'); amp != std::string::npos)
        orbisName_.erase(amp, 1);
    if (orbisName_.empty()) return std::nullopt;
    return orbisName_;
}

void TZynSetup::SetOrbSetNames(const TLanguage& language) {
    for (int i = 0; i < 4; ++i)
        orbLevelNames_[static_cast<std::size_t>(i)] = language.Token(1014 + i);
}

std::string TZynSetup::LanguageCode(int index) const {
    if (index < 0 || index >= LanguageCount()) return {};
    return std::string(Utf8Prefix(languages_[static_cast<std::size_t>(index)], 2));
}

std::string TZynSetup::LanguageName(int index) const {
    if (index < 0 || index >= LanguageCount()) return {};
    const std::string& e = languages_[static_cast<std::size_t>(index)];
    const std::size_t skip = Utf8Prefix(e, 3).size();
    return e.substr(skip);
}

void TZynSetup::SetSelected(int n) {
    if (n >= 0 && n <= LanguageCount()) selected_ = n;
}

void TZynSetup::SetPlace(std::string_view v) {
    if (place_ != v) place_ = v;
}

void TZynSetup::SetPictureFile(std::string_view v) {
    if (pictureFile_ != v) pictureFile_ = v;
}

void TZynSetup::SetOrbisName(std::string_view v) {
    if (orbisName_ != v) orbisName_ = v;
}

void TZynSetup::SetHouseSystemOverride(bool on, int userHouseSystem) {
    houseOverride_ = on;
    userHouseSystem_ = userHouseSystem;
}

} // namespace zyn
