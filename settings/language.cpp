/*
 * Turns a language's token text into numbered strings and answers the names, glyphs, ordinals,
 * coordinate and time texts the program shows from them. TokenTable::Parse fills one slot per
 * "number=text" line. TLanguage takes that text from the help-table callback when one is set,
 * otherwise from "menu-XX.TXT" in the program folder. It loads tokens only while active and only
 * for a set country. SetCountry and SetActive replace the table and then signal onTokensLoaded_
 * and onChange_. A failed load leaves the earlier country, screen font and table in place.
 */
#include "settings/language.h"

#include "calc/resources.h"
#include "settings/ini.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace zyn {
namespace fs = std::filesystem;

namespace {

// The glyph of the axis that starts a house (1 Ascendant, 4 Imum Coeli,
// 7 Descendant, 10 Midheaven), from the point table like every other point.
std::optional<GlyphCode> AxisGlyphOfHouse(int house) {
    switch (house) {
    case 1:
        return PointGlyph(TPlanet::plAsc);
    case 4:
        return PointGlyph(TPlanet::plIc);
    case 7:
        return PointGlyph(TPlanet::plDsc);
    case 10:
        return PointGlyph(TPlanet::plMc);
    // Only houses 1, 4, 7 and 10 have an axis glyph. GlyphBySymbol dereferences the result for
    // just these four, and the other callers fall back on '?' or on the house number.
    default:
        return std::nullopt;
    }
}

// A function-local static, so that TokenTable::Get can return a reference for absent tokens that
// stays valid after the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Ordinal endings where the language has its own; empty otherwise.
std::string OrdinalEnding(std::string_view country, int n) {
    // Example: n = 112 gives last 2 and teen true, so UK/US give "th"; n = 22 gives "nd". For SE,
    // 1 and 2 give ":a" and 11 gives ":e". Any other country gets ".".
    const int last = std::abs(n) % 10;
    const bool teen = std::abs(n) % 100 >= 11 && std::abs(n) % 100 <= 13;
    if (country == "UK" || country == "US") {
        if (teen) return "th";
        return last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    }
    if (country == "SE") return (!teen && (last == 1 || last == 2)) ? ":a" : ":e";
    return ".";
}

} // namespace

// Encodes the code point as UTF-8 in one to three bytes. Example: 0xE9 becomes 0xC3 (0xC0 | 3)
// followed by 0xA9 (0x80 | 0x29).
std::string GlyphText(GlyphCode g) {
    std::string out;
    const unsigned c = g;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// ---- TokenTable -------------------------------------------------------------

TokenTable TokenTable::Parse(std::string_view text, std::string_view source) {
    // Skips blank lines, lines starting with ';' and lines without '='. Throws LanguageError when
    // the text before '=' is not a number. A number seen again overwrites the earlier value.
    TokenTable table;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (line.empty() || line.front() == ';') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;

        const std::string_view number = TrimBlanks(line.substr(0, eq));
        // A sign is allowed only as the first character and only when digits follow, so "+5"
        // passes but a lone "-" is rejected.
        bool digits = !number.empty();
        for (std::size_t i = 0; i < number.size(); ++i) {
            const char c = number[i];
            if (!((c >= '0' && c <= '9') ||
                  (i == 0 && (c == '-' || c == '+') && number.size() > 1)))
                digits = false;
        }
        if (!digits) {
            throw LanguageError(std::string(source) + ", line " + std::to_string(lineNumber) +
                                ": \"" + std::string(Utf8Prefix(line, 60)) +
                                "\" does not start with a token number");
        }
        // A number too long for an int is far above 1999: ignored like one.
        const auto n = ParseInteger(number);
        // Zero, negative numbers and numbers above kMaxToken are skipped silently rather than
        // rejected.
        if (!n || *n <= 0 || *n > kMaxToken) continue;

        // Only a quote right at either end is removed, and blanks are kept. Example: 12="Sun"
        // stores Sun, while 12= "Sun" keeps the leading blank and quote.
        std::string_view value = line.substr(eq + 1);
        if (!value.empty() && value.front() == '"') value.remove_prefix(1);
        if (!value.empty() && value.back() == '"') value.remove_suffix(1);
        table.slots_[static_cast<std::size_t>(*n)] = std::string(value);
    }
    return table;
}

bool TokenTable::Has(int n) const {
    // The range check lets Get accept any int. An unset or out-of-range number returns the shared
    // empty string.
    return n >= 0 && n <= kMaxToken && slots_[static_cast<std::size_t>(n)].has_value();
}

const std::string& TokenTable::Get(int n) const {
    if (!Has(n)) return EmptyText();
    return *slots_[static_cast<std::size_t>(n)];
}

// Ascending order, because slots are scanned from 0 to kMaxToken.
std::vector<int> TokenTable::Numbers() const {
    std::vector<int> numbers;
    for (int n = 0; n <= kMaxToken; ++n)
        if (Has(n)) numbers.push_back(n);
    return numbers;
}

std::optional<std::string> ReadTokenFile(const fs::path& programDir, std::string_view code) {
    // A missing file is no error: the caller gets nothing and ends with an empty table. A read
    // failure keeps the SettingsError message but is rethrown as LanguageError.
    const auto file = FindFileIgnoringCase(programDir, "menu-" + std::string(code) + ".TXT");
    if (!file) return std::nullopt;
    try {
        return ReadTextFile(*file);
    } catch (const SettingsError& e) {
        throw LanguageError(e.what());
    }
}

// ---- TLanguage --------------------------------------------------------------

TLanguage::TLanguage(fs::path programDir)
    : programDir_(std::move(programDir)) {}

std::optional<std::string> TLanguage::ReadTokenSource(std::string& sourceName) const {
    // The help table takes precedence over the file. When it has nothing for the country, it gives
    // empty text, which parses to an empty table.
    if (helpTable_) {
        sourceName = "language " + country_ + ", help record 11000";
        return helpTable_(country_).value_or(std::string{});
    }
    sourceName = (programDir_ / ("menu-" + country_ + ".TXT")).string();
    return ReadTokenFile(programDir_, country_);
}

TokenTable TLanguage::Load() const {
    std::string sourceName;
    const auto text = ReadTokenSource(sourceName);
    // Without a token file every Token lookup yields empty text.
    if (!text) return {};
    return TokenTable::Parse(*text, sourceName);
}

void TLanguage::LoadTokens() {
    // If Load throws, table_ keeps its old tokens and the callback is not called.
    table_ = Load();
    if (onTokensLoaded_) onTokensLoaded_();
}

std::array<std::string, 4> TLanguage::OrbLevelNames() const {
    // Four consecutive tokens starting at tok::kOrbLevels.
    std::array<std::string, 4> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = Token(tok::kOrbLevels + static_cast<int>(i));
    return names;
}

void TLanguage::ReadScreenSection() {
    const auto file = FindFileIgnoringCase(programDir_, "ZYN.std");
    IniDocument doc;
    try {
        // A missing or unreadable ZYN.std leaves doc empty, so every value below takes its
        // default: no font name, bold, size -1, character set 1.
        if (file) doc = IniDocument::Load(*file);
    } catch (const SettingsError&) {
        // An unreadable standards file leaves the screen font at its defaults.
    }
    SetScreenFontName(doc.ReadString(ini::kScreen, "Font", ""));
    screen_.bold = doc.ReadBool(ini::kScreen, "Bold", true);
    screen_.size = doc.ReadInteger(ini::kScreen, "Size", -1);
    screen_.charSet = doc.ReadInteger(ini::kScreen, "CharSet", 1);
}

void TLanguage::SetCountry(std::string_view code) {
    // Only the first two characters (whole code points) count. An unchanged code returns before
    // the screen section is read again.
    const std::string newCode(Utf8Prefix(code, 2));
    if (newCode == country_) return;
    const ScreenFont oldScreen = screen_;
    ReadScreenSection();
    // While inactive, the code is only stored; tokens load when SetActive(true) is called.
    if (!active_) {
        country_ = newCode;
        return;
    }
    const std::string oldCode = country_;
    country_ = newCode;
    try {
        LoadTokens();
    } catch (...) {
        country_ = oldCode;
        screen_ = oldScreen;
        throw;
    }
    if (onChange_) onChange_();
}

void TLanguage::SetActive(bool active) {
    if (active == active_) return;
    // Deactivating keeps the loaded table and does not signal onChange_.
    if (!active) {
        active_ = false;
        return;
    }
    // Without a country the call does nothing and the object stays inactive. active_ is set only
    // after a successful load, so a throw leaves it inactive.
    if (country_.empty()) return;
    LoadTokens();
    active_ = true;
    if (onChange_) onChange_();
}

void TLanguage::SetScreenFontName(std::string_view name) {
    if (screen_.name != name) screen_.name = name;
}

std::string TLanguage::PointName(int i) const {
    return (i >= 0 && i < 12) ? Token(tok::kPointNames + i) : std::string{};
}

std::string TLanguage::SignName(int i) const {
    return (i >= 0 && i < kSignCount) ? Token(tok::kSignNames + i) : std::string{};
}

std::string TLanguage::AspectName(int kind) const {
    return IsValidKind(kind) ? Token(tok::kAspectNames + kind) : std::string{};
}

std::string TLanguage::HouseSystemName(int system) const {
    return (system >= 0 && system <= 2) ? Token(tok::kHouseSystems + system) : std::string{};
}

std::string TLanguage::NameByReference(int ref) const {
    // References 1 to 12 are points 0 to 11. 13 and 101 name the Ascendant, 14 and 110 the
    // Midheaven, 104 the Imum Coeli and 107 the Descendant. Anything else gives empty text.
    if (ref >= 1 && ref <= 12) return PointName(ref - 1);
    switch (ref) {
    case 13:
    case 101:
        return Token(tok::kAscendant);
    case 14:
    case 110:
        return Token(tok::kMidheaven);
    case 104:
        return Token(tok::kImumCoeli);
    case 107:
        return Token(tok::kDescendant);
    default:
        return {};
    }
}

GlyphCode TLanguage::GlyphByReference(int ref) const {
    if (ref >= 1 && ref <= 12) return PointGlyphOf(ref - 1);
    // 13 and 14 are the Ascendant and Midheaven; 101 .. 110 the axis of house ref - 100.
    const int house = ref == 13 ? 1 : ref == 14 ? 10 : ref > 100 ? ref - 100 : 0;
    return AxisGlyphOfHouse(house).value_or(u'?');
}

GlyphCode TLanguage::GlyphBySymbol(int t) const {
    // Symbol numbers: 0 to 11 points, 12 to 23 signs, 24 to 32 the nine entries of kAspectKinds,
    // 33 to 36 axes, 37 retrograde, 38 '>'.
    if (t >= 0 && t <= 11) return PointGlyphOf(t);
    if (t >= 12 && t <= 23) return SignGlyphOf(t - 12);
    if (t >= 24 && t <= 32) return AspectGlyphOf(kAspectKinds[static_cast<std::size_t>(t - 24)]);
    switch (t) {
    case 33:
        return *AxisGlyphOfHouse(1);
    case 34:
        return *AxisGlyphOfHouse(7);
    case 35:
        return *AxisGlyphOfHouse(10);
    case 36:
        return *AxisGlyphOfHouse(4);
    case 37:
        return kRetrogradeGlyph;
    case 38:
        return u'>';
    default:
        return u'?';
    }
}

std::string TLanguage::NameBySymbol(int t) const {
    if (t >= 0 && t <= 11) return PointName(t);
    if (t >= 12 && t <= 23) return SignName(t - 12);
    if (t >= 24 && t <= 32) return AspectName(kAspectKinds[static_cast<std::size_t>(t - 24)]);
    // Symbols 35 to 37 take three consecutive tokens from tok::kAxisNames. An unknown symbol gives
    // the text "?".
    switch (t) {
    case 33:
        return Token(tok::kAscendant);
    case 34:
        return Token(tok::kDescendant);
    case 35:
        return Token(tok::kAxisNames);
    case 36:
        return Token(tok::kAxisNames + 1);
    case 37:
        return Token(tok::kAxisNames + 2);
    default:
        return "?";
    }
}

GlyphCode TLanguage::PointGlyphOf(int i) {
    const auto p = PlanetFromOrdinal(i);
    return p ? PointGlyph(*p) : u'?';
}

GlyphCode TLanguage::SignGlyphOf(int i) {
    return (i >= 0 && i < kSignCount) ? SignGlyph(SignFromOrdinal(i)) : u'?';
}

GlyphCode TLanguage::AspectGlyphOf(int kind) {
    return IsValidKind(kind) ? AspectGlyph(kind) : u'?';
}

std::string TLanguage::AxisGlyph(int house) {
    const auto glyph = AxisGlyphOfHouse(house);
    // A house without an axis glyph is shown as its number, for example "5".
    return glyph ? GlyphText(*glyph) : std::to_string(house);
}

std::string TLanguage::OrdinalText(int n) const {
    // Ordinal words live in tokens 1041 .. 1070; the tokens above carry other
    // texts, so larger numbers always take the ending.
    if (n >= 1 && n <= 30 && !Token(tok::kOrdinals + n).empty()) return Token(tok::kOrdinals + n);
    // Example for UK: 31 gives "31st" and 0 gives "0th".
    return std::to_string(n) + OrdinalEnding(country_, n);
}

std::string TLanguage::Word(int n) const {
    // Splits the first 120 characters of the weekday token at blanks, skipping runs of blanks. n
    // counts from 1. Example: with "Mo  Tu We", n = 2 gives "Tu", and n = 0 or n = 4 gives empty
    // text.
    const std::string_view list = Utf8Prefix(Token(tok::kWeekdays), 120);
    int index = 0;
    std::size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && list[pos] == ' ') ++pos;
        if (pos >= list.size()) break;
        const std::size_t end = std::min(list.find(' ', pos), list.size());
        if (++index == n) return std::string(list.substr(pos, end - pos));
        pos = end;
    }
    return {};
}

std::string TLanguage::CoordinateText(PackedDM x, bool eastWest) const {
    // Rounds |x| to hundredths and splits it into whole degrees and two minute digits. Example: x
    // = -12.34 gives v = 1234, "12", the South token and "34". Non-negative values take the West
    // or North token.
    const long long v = std::llround(std::fabs(static_cast<double>(x)) * 100.0);
    const int positive = eastWest ? tok::kWest : tok::kNorth;
    const int negative = eastWest ? tok::kEast : tok::kSouth;
    const std::string& letter = Token(x >= 0 ? positive : negative);
    const std::string degrees = std::to_string(v / 100);
    const std::string minutes = TwoDigits(static_cast<int>(v % 100));
    // Japanese puts the direction letter first and separates with a colon.
    if (IsJapanese()) return letter + degrees + ":" + minutes;
    return degrees + letter + minutes;
}

std::string TLanguage::TimeText(Extended x, bool withDirection) const {
    // Example: x = 5.3 gives v = 530 and "5:30". When asked, the West token is appended for
    // non-negative x and the East token otherwise.
    const long long v = std::llround(std::fabs(static_cast<double>(x)) * 100.0);
    std::string text = std::to_string(v / 100) + ":" + TwoDigits(static_cast<int>(v % 100));
    if (withDirection) text += Token(x >= 0 ? tok::kWest : tok::kEast);
    return text;
}

} // namespace zyn
