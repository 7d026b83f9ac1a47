// The language tokens: every visible text is token n (1..1999) of the active
// language. TLanguage holds the token table of one language, loads it when the
// language changes and offers the small text services that depend on it.
#pragma once

#include "calc/reftypes.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// 1..1600 are the delivered texts; the windows added since take theirs from
// 1601..1999, reserved per area.
inline constexpr int kMaxToken = 1999;

// Well-known token numbers of the services.
namespace tok {
inline constexpr int kSignNames = 46; // .. 57, Aries .. Pisces
inline constexpr int kAscendant = 71;
inline constexpr int kMidheaven = 72;
inline constexpr int kImumCoeli = 74;
inline constexpr int kDescendant = 75;
inline constexpr int kAspectNames = 76;  // + aspect kind 0..12
inline constexpr int kHouseSystems = 89; // .. 91, Placidus, Koch, Equal
inline constexpr int kAxisNames = 97;    // .. 99, symbol numbers 35 .. 37
inline constexpr int kPointNames = 126;  // .. 137, Sun .. South Node
inline constexpr int kSouth = 168, kNorth = 169, kWest = 170, kEast = 171;
inline constexpr int kWeekdays = 204;
inline constexpr int kOrdinals = 1040;  // + n
inline constexpr int kOrbLevels = 1014; // .. 1017
} // namespace tok

// A token source that could not be read or holds a line whose number is not
// an integer. The previous language stays active.
class LanguageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed token table: slot n (0..1999) holds a text or nothing.
class TokenTable {
public:
    // Lines: empty or ";" comments and lines without "=" are skipped; "N=text"
    // sets token N to text with one leading and one trailing double quote
    // removed; N = 0 and N > 1999 are ignored; later lines replace earlier ones.
    // A number that is not an integer throws LanguageError naming `source` and
    // the line.
    static TokenTable Parse(std::string_view text, std::string_view source);

    bool Has(int n) const;
    const std::string& Get(int n) const; // empty when absent
    std::vector<int> Numbers() const;    // defined numbers, ascending

private:
    std::vector<std::optional<std::string>> slots_ =
        std::vector<std::optional<std::string>>(kMaxToken + 1);
};

// Screen font of the interface, from section [Screen] of "ZYN.STD".
struct ScreenFont {
    std::string name; // empty: keep every control's own font
    bool bold = true;
    int size = -1; // points; not positive: keep
    int charSet = 1;
};

class TLanguage {
public:
    // Supplies record 11000 of a language's help table: its text, or nothing
    // when the record is absent. May throw; the error reaches the caller.
    using HelpTableSource = std::function<std::optional<std::string>(std::string_view code)>;

    // `programDir` holds "ZYN.STD" and the token files "menu-CC.TXT".
    explicit TLanguage(std::filesystem::path programDir = {});

    const std::string& Country() const { return country_; }
    bool Active() const { return active_; }
    // At most two characters are kept. While active, the tokens of the new
    // language are loaded; when that fails the previous language, its code
    // and its tokens stay, and the LanguageError is rethrown.
    void SetCountry(std::string_view code);
    // True activates only with a country code and loaded tokens (the load may
    // throw, leaving the component inactive); false just deactivates.
    void SetActive(bool active);

    // Without a help table the tokens come from "menu-CC.TXT".
    void SetHelpTable(HelpTableSource source) { helpTable_ = std::move(source); }
    // Raised after a successful load caused by SetActive or SetCountry.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    // Raised after every token load, also one by LoadTokens; the owner passes
    // what depends on the tokens on (such as the orb level names) from here.
    void SetOnTokensLoaded(std::function<void()> handler) { onTokensLoaded_ = std::move(handler); }

    // Loads the tokens of the current country now (as activation does).
    void LoadTokens();
    // The text of token n; empty when n has none or lies outside 0..1999.
    const std::string& Token(int n) const { return table_.Get(n); }
    const TokenTable& Tokens() const { return table_; }
    // The names of the four orb levels: tokens 1014 .. 1017.
    std::array<std::string, 4> OrbLevelNames() const;

    // ---- Names (point i 0..11, sign i 0..11, aspect kind 0..12, house system 0..2)
    std::string PointName(int i) const;
    std::string SignName(int i) const;
    std::string AspectName(int kind) const;
    std::string HouseSystemName(int system) const;
    // Chart references: 1..12 points, 13/101 Ascendant, 14/110 Midheaven,
    // 104 Imum Coeli, 107 Descendant.
    std::string NameByReference(int ref) const;
    GlyphCode GlyphByReference(int ref) const; // "?" for anything else
    // Symbol numbers 0..38 of the symbol list: points, signs, the nine
    // aspects, Ascendant, Descendant, Midheaven, Imum Coeli, retrograde, ">".
    GlyphCode GlyphBySymbol(int t) const;
    std::string NameBySymbol(int t) const; // "?" above 37
    static constexpr int kSymbolListSize = 38;

    // ---- Glyphs
    static GlyphCode PointGlyphOf(int i);
    static GlyphCode SignGlyphOf(int i);
    static GlyphCode AspectGlyphOf(int kind);
    // House n: 1 "|", 4 "]", 7 U+00FE, 10 "["; any other n its number (UTF-8).
    static std::string AxisGlyph(int house);

    // ---- Numbers, coordinates, times
    std::string OrdinalText(int n) const;
    // The n-th (1-based) blank-separated word within the first 120 characters
    // of token 204 (the weekdays, Sunday first).
    std::string Word(int n) const;
    // D.MM: degrees, the direction letter (tokens 169/168 north/south, or with
    // `eastWest` 170/171 west/east), two-digit minutes; "JP" puts the letter
    // first and separates degrees and minutes by ":".
    std::string CoordinateText(PackedDM x, bool eastWest) const;
    // H.MM or D.MM as "h:mm"; with `withDirection` token 170 (x >= 0) or 171
    // follows.
    std::string TimeText(Extended x, bool withDirection = false) const;

    // ---- Screen font (from "ZYN.STD" at every change of country)
    const ScreenFont& Screen() const { return screen_; }
    void SetScreenFontName(std::string_view name);
    bool IsJapanese() const { return country_ == "JP"; }

private:
    std::optional<std::string> ReadTokenSource(std::string& sourceName) const;
    TokenTable Load() const;
    void ReadScreenSection();

    std::filesystem::path programDir_;
    std::string country_ = "XX";
    bool active_ = false;
    TokenTable table_;
    ScreenFont screen_;
    HelpTableSource helpTable_;
    std::function<void()> onChange_;
    std::function<void()> onTokensLoaded_;
};

// The token file "menu-" + code + ".TXT" of `programDir` (name matched
// without regard to case): its text, or nothing when there is no such file.
// A file that cannot be read throws LanguageError naming it.
std::optional<std::string> ReadTokenFile(const std::filesystem::path& programDir,
                                         std::string_view code);

// UTF-8 text of a symbol-font code point.
std::string GlyphText(GlyphCode g);

} // namespace zyn
