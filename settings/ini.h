// INI files as the settings and language files use them: "[Section]" lines and
// key=value lines, matched without regard to case. A document keeps every line
// it read byte for byte (comments, unknown keys, order, blanks around "=", line
// ends) so that writing a few keys changes only those values; the user's own
// edits survive every save.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// Why a settings file could not be read or written.
enum class FileProblem {
    None,
    ReadOnly,    // the file is write-protected; it is left as it is
    Unreadable,  // missing where required, a folder, or a read error
    NotIni,      // binary data or text without a single section or key line
    WriteFailed, // the new file could not be completed; the old one is kept
};

// A settings or language file that cannot be read or written; the message
// names the file and the reason.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const std::string& message,
                           FileProblem problem = FileProblem::Unreadable)
        : std::runtime_error(message)
        , problem_(problem) {}
    FileProblem Problem() const { return problem_; }

private:
    FileProblem problem_;
};

class IniDocument {
public:
    IniDocument() = default;

    // Reads a file. A missing file gives an empty document (every key then
    // takes its default). A file that exists but cannot be read, or holds
    // something other than INI text, throws SettingsError (Unreadable, NotIni)
    // so that it is reported and never replaced unseen.
    static IniDocument Load(const std::filesystem::path& file);
    // UTF-8 text; a leading byte-order mark and "\r\n" line ends are accepted
    // and written back as they were.
    static IniDocument Parse(std::string_view text);
    // False for data that is no INI text: control characters other than tab,
    // line ends, form feed and Ctrl-Z, or lines of which none is a section or
    // key line.
    static bool LooksLikeIni(std::string_view text);

    // Writes the document when its text differs from the file's: to a
    // temporary file beside `file` (IniTempPath) with the file's permissions,
    // flushed to disk and renamed over `file`, so a crash or a full disk
    // leaves either the old or the new file. An unchanged file is not touched
    // (returns false); a write-protected file, one that holds no INI text, or
    // one that is not a regular file, is not written. A symbolic link is
    // followed: the file it points to is updated and the link stays; a link
    // that leads nowhere is reported. Throws SettingsError (ReadOnly, NotIni, Unreadable,
    // WriteFailed).
    bool Save(const std::filesystem::path& file) const;
    std::string Text() const;

    bool HasSection(std::string_view section) const;
    bool HasKey(std::string_view section, std::string_view key) const;
    // Section names in file order (each once).
    std::vector<std::string> Sections() const;
    // Keys of a section in file order.
    std::vector<std::string> Keys(std::string_view section) const;

    // The value as stored (blanks around it removed); nothing when absent.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal (optionally signed) or hexadecimal ("$1F", "0x1F"); anything
    // else, and an absent key, gives `def`.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // Stored as an integer: non-zero is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Replaces the value in place, keeping the rest of its line, or appends
    // the key to its section (the section is appended to the document when
    // missing). Line breaks in the value become blanks.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);

private:
    struct Line {
        std::string raw;      // the line as read, without its line end
        std::string_view eol; // "\r\n", "\n" or "" (a last line without one): always a literal
        std::string key;      // empty for comments, blank and section lines
        std::string value;    // blanks around it removed
        std::size_t valueBegin = 0, valueEnd = 0; // the value's place in raw
    };
    struct Section {
        std::string name;
        Line header;
        std::vector<Line> lines;
    };
    const Line* Find(std::string_view section, std::string_view key) const;
    Line NewLine(std::string raw) const;

    bool byteOrderMark_ = false;
    std::string_view eol_ = "\n"; // for added lines: the file's first line end (a literal)
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
};

// The temporary file a save of `file` writes first: the name followed by
// ".tmp" and up to six digits (the process id), so that its own process
// can find it again.
std::filesystem::path IniTempPath(const std::filesystem::path& file);
// Removes, in `dir`, temporary files an interrupted INI save left behind:
// regular files named "<name>.ini.tmp" or "<name>.std.tmp" followed by digits,
// last written at least `minAge` ago (a save in progress elsewhere is younger).
// Returns how many were removed; errors are ignored (cleaning is best effort).
int RemoveStaleIniTempFiles(const std::filesystem::path& dir,
                            std::chrono::seconds minAge = std::chrono::seconds(60));

// The largest settings, positions or language file read: far above any real
// one (the delivered ones are a few kB), small enough that a stray huge file
// is refused at once instead of being read for minutes.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// The whole text of a file. Throws SettingsError naming the file when it is
// missing, a folder, not a regular file (a FIFO, a device), larger than
// kMaxSettingsFileBytes, or cannot be read to its end.
std::string ReadTextFile(const std::filesystem::path& file);

// Where a save of `file` has to go: `file` itself, or, when it is a symbolic
// link, the file the chain of links ends at (relative links are taken from
// the link's folder). Nothing when a link leads nowhere (dangling, or a loop).
std::optional<std::filesystem::path> ResolveSaveTarget(const std::filesystem::path& file);

// Sections of the settings files.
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

// Helpers shared by the settings and language code.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);
std::string_view TrimBlanks(std::string_view s);
// The lines of a text file's contents: a leading UTF-8 byte-order mark is
// dropped, lines end at '\n' and lose a trailing '\r'. The views point into
// `text`; element i is line i + 1.
std::vector<std::string_view> SplitLines(std::string_view text);
// Strict integer conversion as the INI reader does it (see ReadInteger).
std::optional<int> ParseInteger(std::string_view text);
// The first `count` characters of UTF-8 text (whole code points).
std::string_view Utf8Prefix(std::string_view text, std::size_t count);
std::size_t Utf8Length(std::string_view text);

} // namespace zyn
