// INI files as the settings and language files use them: "[Section]" lines and
// key=value lines, matched without regard to case. A document keeps every line
// it read (comments, unknown keys, order) so that writing a few keys leaves the
// rest of the file as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

// A settings or language file that cannot be read or written; the message
// names the file and the reason.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniDocument {
public:
    IniDocument() = default;

    // Reads a file. A missing file gives an empty document (every key then
    // takes its default); a file that exists but cannot be read throws.
    static IniDocument Load(const std::filesystem::path& file);
    // UTF-8 text; a leading byte-order mark and "\r\n" line ends are accepted.
    static IniDocument Parse(std::string_view text);

    // Writes the document to a temporary file beside `file`, flushes it to disk
    // and renames it over `file`: a crash or a full disk leaves either the old
    // or the new file, never a half-written one. Throws SettingsError.
    void Save(const std::filesystem::path& file) const;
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

    // Replaces the value in place, or appends the key to its section (the
    // section is appended to the document when missing). Line breaks in the
    // value become blanks.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);

private:
    struct Line {
        std::string key; // empty for comments and blank lines
        std::string value;
        std::string raw; // the text of a comment or blank line
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Line* Find(std::string_view section, std::string_view key) const;

    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
};

// The whole text of a file. Throws SettingsError naming the file when it is
// missing, a folder, or cannot be read to its end.
std::string ReadTextFile(const std::filesystem::path& file);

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
