/*
 * Reads, edits and writes INI settings text while keeping untouched lines, their line ends and
 * their comments as they were. Parse splits the text into a preamble and named sections of Line
 * records. Each record keeps its raw text and its own line end, and a key line also keeps the
 * offsets of its value within that text, so WriteString can splice a new value into place and Text
 * can rebuild the file. Lookups match section and key names without regard to ASCII case, and with
 * repeated sections the first matching key wins. Save follows symbolic links, refuses files that
 * are not settings text or are write-protected, then writes a temporary file, flushes it and
 * renames it over the target; RemoveStaleIniTempFiles deletes such temporary files once they are
 * old.
 */
#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zyn {
namespace fs = std::filesystem;

// Only ASCII letters fold, so UTF-8 bytes must match exactly; texts of different lengths are never
// equal because the four-iterator std::equal compares lengths too.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// Only a to z are raised; bytes of multi-byte UTF-8 characters pass through unchanged.
std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// Removes spaces, tabs and line-end characters from both ends; a text of blanks only becomes
// empty.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Drops a leading UTF-8 byte order mark and a carriage return before each line feed. A final line
// feed yields no empty last line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// Accepts an optional sign, then decimal digits, or hexadecimal after "$" or "0x". Blanks around
// the number are allowed, but blanks inside it, other characters, or no digits at all give
// nullopt.
std::optional<int> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Hexadecimal colours use the full 32 bits; decimal must fit an int.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    // Unsigned hexadecimal wraps into the int range, so "$FFFFFFFF" gives -1, while decimal
    // "4294967295" passes the 32-bit check above and is refused below.
    if (base == 16 && !negative) return static_cast<int>(static_cast<unsigned>(value));
    // Negative hexadecimal gets no wrap: "-$FFFFFFFF" becomes -4294967295, falls below the int
    // range and is refused.
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Counts code points by counting every byte that is not a continuation byte (bit pattern
// 10xxxxxx).
std::size_t Utf8Length(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Returns the bytes of the first `count` code points, cutting just before the lead byte of the
// next one. For "aéb" and count 2, the cut falls at byte 3, after both bytes of é. A count at or
// above the length returns the whole text.
std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == count) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

// Throws SettingsError, naming the file and the cause, for a folder, a special file, an oversized
// file or a failed read.
std::string ReadTextFile(const fs::path& file) {
    const auto fail = [&file](const std::string& why) {
        throw SettingsError("Cannot read the file \"" + file.string() + "\": " + why);
    };
    std::error_code ec;
    // A FIFO would block the program for ever and a device could be endless:
    // only regular files are read, and only up to a size far above any real one.
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) fail("it is a folder");
    if (fs::exists(status) && !fs::is_regular_file(status)) fail("it is not a regular file");
    const std::string tooLarge =
        "it is larger than " + std::to_string(kMaxSettingsFileBytes / (1024 * 1024)) + " MB";
    // A missing file counts as size 0 here, so the open below fails and reports the system's
    // reason.
    const std::uintmax_t size = fs::exists(status) ? fs::file_size(file, ec) : 0;
    if (!ec && size > kMaxSettingsFileBytes) fail(tooLarge);
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(std::strerror(errno));
    // Read at most one byte past the limit: a file that grows while it is read
    // is refused as well.
    std::string text;
    // With a known size the first chunk is one byte larger than the file, so a single read reaches
    // the end and also shows whether the file grew. Without a size the reads start at 4096 bytes.
    std::size_t chunk = ec ? std::size_t{4096} : static_cast<std::size_t>(size) + 1;
    while (in && text.size() <= kMaxSettingsFileBytes) {
        const std::size_t had = text.size();
        // Each read is capped so the text never exceeds the limit by more than one byte.
        text.resize(had + std::min(chunk, kMaxSettingsFileBytes + 1 - had));
        in.read(text.data() + had, static_cast<std::streamsize>(text.size() - had));
        text.resize(had + static_cast<std::size_t>(in.gcount()));
        // Every read after the first asks for up to 64 KiB.
        chunk = 1 << 16;
    }
    if (in.bad()) fail("reading failed");
    if (text.size() > kMaxSettingsFileBytes) fail(tooLarge);
    return text;
}

// A missing file gives an empty document and no error; an existing file must pass LooksLikeIni, or
// the load throws NotIni.
IniDocument IniDocument::Load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const std::string text = ReadTextFile(file);
    if (!LooksLikeIni(text))
        throw SettingsError("The file \"" + file.string() + "\" is not a settings file",
                            FileProblem::NotIni);
    return Parse(text);
}

// Rejects text with control characters other than those listed below. Otherwise the first line
// that is neither blank nor a comment decides: a section header or a line with "=" accepts the
// text at once.
bool IniDocument::LooksLikeIni(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Tab, line ends, form feed and the old end-of-file mark Ctrl-Z occur
        // in hand-edited text files.
        if (u < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\x1a')
            return false;
    }
    // Stays set when other content comes first. A file whose only content lines have no "[" and no
    // "=" is refused, but one such line followed later by "[Main]" is still accepted.
    bool content = false;
    for (const std::string_view raw : SplitLines(text)) {
        const std::string_view line = TrimBlanks(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[' || line.find('=') != std::string_view::npos) return true;
        content = true;
    }
    return !content; // an empty file or one of comments only is a valid INI
}

// Never fails: lines that are neither headers nor key lines are kept as raw text with no key.
IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.byteOrderMark_ = true;
        text.remove_prefix(3);
    }
    // The first line end sets the style of lines added later; text without a line feed keeps "\n".
    if (const std::size_t nl = text.find('\n');
        nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r')
        doc.eol_ = "\r\n";
    // Lines before the first section header belong to the preamble and are written back first.
    std::vector<Line>* target = &doc.preamble_;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        Line l;
        l.raw = std::string(text.substr(0, nl));
        if (nl == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(nl + 1);
            l.eol = "\n";
            if (!l.raw.empty() && l.raw.back() == '\r') {
                l.raw.pop_back();
                l.eol = "\r\n";
            }
        }
        const std::string_view line = TrimBlanks(l.raw);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            Section s;
            // Blanks inside the brackets are trimmed, so "[ Main ]" names Main; without a closing
            // bracket the rest of the line is the name.
            s.name = std::string(TrimBlanks(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            s.header = std::move(l);
            doc.sections_.push_back(std::move(s));
            target = &doc.sections_.back().lines;
            continue;
        }
        // Comment lines and lines with nothing before "=" stay keyless, so lookups and writes skip
        // them.
        const std::size_t eq = line.find('=');
        if (!line.empty() && line.front() != ';' && line.front() != '#' &&
            eq != std::string_view::npos && !TrimBlanks(line.substr(0, eq)).empty()) {
            l.key = std::string(TrimBlanks(line.substr(0, eq)));
            // Trimming removed only leading blanks, so the first "=" in the raw text is the one
            // found in the trimmed line. For "Name = Foo  " the key is Name, the value Foo, and
            // valueBegin and valueEnd are 7 and 10.
            const std::size_t rawEq = l.raw.find('=');
            const std::string_view after = std::string_view(l.raw).substr(rawEq + 1);
            const std::string_view value = TrimBlanks(after);
            l.value = std::string(value);
            // An empty value is written where the line's blanks end.
            l.valueBegin = value.empty() ? l.raw.size()
                                         : static_cast<std::size_t>(value.data() - l.raw.data());
            l.valueEnd = l.valueBegin + value.size();
        }
        target->push_back(std::move(l));
    }
    return doc;
}

// A line made here takes the document's line-end style, so added lines match the file.
IniDocument::Line IniDocument::NewLine(std::string raw) const {
    Line l;
    l.raw = std::move(raw);
    l.eol = eol_;
    return l;
}

// Rebuilds the file from the preamble, then each section's header and lines, each line with its
// own line end.
std::string IniDocument::Text() const {
    std::vector<const Line*> lines;
    for (const Line& l : preamble_) lines.push_back(&l);
    for (const Section& s : sections_) {
        lines.push_back(&s.header);
        for (const Line& l : s.lines) lines.push_back(&l);
    }
    std::string out = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i]->raw;
        // A last line without a line end gets one when lines were added after it.
        out += lines[i]->eol.empty() && i + 1 < lines.size() ? eol_ : lines[i]->eol;
    }
    return out;
}

namespace {

// Pushes the file's data to the disk before it replaces the old file.
bool FlushToDisk(const fs::path& file) {
#if defined(_WIN32)
    (void)file; // MoveFileEx in rename replaces atomically; the OS flushes on close.
    return true;
#else
    // The file is opened again only for fsync; a failed open counts as a failed flush.
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

// Save treats a file with none of these bits set as write-protected.
constexpr fs::perms kAnyWrite =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

bool IsDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The name is the file's own name plus ".tmp" and up to six digits of the process id, the pattern
// RemoveStaleIniTempFiles looks for.
fs::path IniTempPath(const fs::path& file) {
#if defined(_WIN32)
    const long pid = static_cast<long>(::_getpid());
#else
    const long pid = static_cast<long>(::getpid());
#endif
    return file.string() + ".tmp" + std::to_string(pid % 1000000);
}

// Follows a chain of symbolic links to the final path. Gives nullopt when a link cannot be read,
// when a link points to nothing, or after 40 hops. A path that is not a link, existing or not, is
// returned as it is.
std::optional<fs::path> ResolveSaveTarget(const fs::path& file) {
    fs::path target = file;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status link = fs::symlink_status(target, ec);
        if (!fs::is_symlink(link)) return target;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return std::nullopt;
        // A relative link target is resolved against the folder that holds the link.
        target = next.is_absolute() ? next : target.parent_path() / next;
        std::error_code exists;
        if (!fs::exists(fs::symlink_status(target, exists))) return std::nullopt;
    }
    return std::nullopt;
}

// Returns false without writing when the file already holds exactly this text, and true after a
// write. Any problem throws SettingsError with a FileProblem kind.
bool IniDocument::Save(const fs::path& named) const {
    const auto fail = [&named](const std::string& why, FileProblem problem) {
        throw SettingsError("Cannot save the file \"" + named.string() + "\": " + why, problem);
    };
    // Renaming a new file over a symbolic link would replace the link and
    // leave the file it points to as it was: the save goes to the target.
    const std::optional<fs::path> resolved = ResolveSaveTarget(named);
    if (!resolved)
        fail("it is a symbolic link to a file that does not exist", FileProblem::Unreadable);
    const fs::path& file = *resolved;
    const std::string text = Text();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    if (exists) {
        if (fs::is_directory(status)) fail("it is a folder", FileProblem::Unreadable);
        if (!fs::is_regular_file(status)) fail("it is not a regular file", FileProblem::Unreadable);
        const std::string old = ReadTextFile(file);
        // Leaves the file and its modification time untouched when nothing changed.
        if (old == text) return false;
        // Whatever the file holds instead is the user's; it is not replaced.
        if (!LooksLikeIni(old)) fail("it is not a settings file", FileProblem::NotIni);
        if ((status.permissions() & kAnyWrite) == fs::perms::none)
            fail("the file is write-protected", FileProblem::ReadOnly);
    }
    // A missing parent folder is created so a first save into a new settings folder succeeds.
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) fail(ec.message(), FileProblem::WriteFailed);
    }
    // The full text goes into a separate file first, so the old file stays whole until the rename.
    const fs::path temp = IniTempPath(file);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) fail(std::strerror(errno), FileProblem::WriteFailed);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            fail("writing failed (disk full?)", FileProblem::WriteFailed);
        }
    }
    // The new file keeps the old one's permissions.
    if (exists) fs::permissions(temp, status.permissions(), ec);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // pointing to an incomplete file.
    if (!FlushToDisk(temp)) {
        fs::remove(temp, ec);
        fail("flushing to disk failed", FileProblem::WriteFailed);
    }
    // On POSIX the rename replaces the target in one step, so readers see either the old file or
    // the new one.
    fs::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fail(ec.message(), FileProblem::WriteFailed);
    }
    return true;
}

// Returns how many files were deleted. A folder that cannot be listed gives 0, and an error while
// iterating ends the scan early.
int RemoveStaleIniTempFiles(const fs::path& dir, std::chrono::seconds minAge) {
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t tmp = UpperAscii(name).rfind(".TMP");
        // Matches, in any case, ".tmp" followed only by digits, with room before it for a
        // four-character extension.
        if (tmp == std::string::npos || tmp < 4 ||
            !IsDigits(std::string_view(name).substr(tmp + 4)))
            continue;
        // For "zyn.ini.tmp4521", ".TMP" is found at 7, so the four characters from 3, ".ini", must
        // be .INI or .STD.
        const std::string ext = UpperAscii(name.substr(tmp - 4, 4));
        if (ext != ".INI" && ext != ".STD") continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const auto written = it->last_write_time(fileEc);
        // Files newer than minAge may belong to a save still running, so they are kept.
        if (fileEc || now - written < minAge) continue;
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

// Sections are searched in file order, so with repeated sections the first one holding the key
// wins.
const IniDocument::Line* IniDocument::Find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (!EqualsIgnoringCase(s.name, section)) continue;
        for (const Line& l : s.lines)
            if (!l.key.empty() && EqualsIgnoringCase(l.key, key)) return &l;
    }
    return nullptr;
}

bool IniDocument::HasSection(std::string_view section) const {
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
}

bool IniDocument::HasKey(std::string_view section, std::string_view key) const {
    return Find(section, key) != nullptr;
}

// Each name appears once, spelled as its first occurrence, even when the file repeats a section in
// a different case.
std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> names;
    std::set<std::string> seen; // upper-cased: names match without regard to case
    for (const Section& s : sections_)
        if (seen.insert(UpperAscii(s.name)).second) names.push_back(s.name);
    return names;
}

// Collects the keys of every section of this name, so repeated sections and repeated keys give
// repeated entries.
std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (const Section& s : sections_) {
        if (!EqualsIgnoringCase(s.name, section)) continue;
        for (const Line& l : s.lines)
            if (!l.key.empty()) keys.push_back(l.key);
    }
    return keys;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    if (const Line* l = Find(section, key)) return l->value;
    return std::nullopt;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    if (const Line* l = Find(section, key)) return l->value;
    return std::string(def);
}

// A value ParseInteger refuses gives the default, the same as a missing key.
int IniDocument::ReadInteger(std::string_view section, std::string_view key, int def) const {
    if (const Line* l = Find(section, key)) return ParseInteger(l->value).value_or(def);
    return def;
}

// Any nonzero integer reads as true; words such as "yes" cannot be parsed and give the default.
bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view rawValue) {
    // A line break would end the line and let the rest read as other keys.
    std::string value(rawValue);
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    value = std::string(TrimBlanks(value));
    // Only the first matching key is changed, the one Find would return.
    for (Section& s : sections_) {
        if (!EqualsIgnoringCase(s.name, section)) continue;
        for (Line& l : s.lines) {
            if (l.key.empty() || !EqualsIgnoringCase(l.key, key)) continue;
            // An unchanged value leaves the raw text as it was, so a later Save can find the file
            // unchanged and skip the write.
            if (l.value == value) return;
            // Only the value's span is replaced, so blanks around "=" and any text after the value
            // keep their places.
            l.raw.replace(l.valueBegin, l.valueEnd - l.valueBegin, value);
            l.valueEnd = l.valueBegin + value.size();
            l.value = std::move(value);
            return;
        }
    }
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
    // A missing section is added at the end of the file under the name as given.
    if (it == sections_.end()) {
        Section added;
        added.name = std::string(section);
        added.header = NewLine("[" + added.name + "]");
        sections_.push_back(std::move(added));
        it = std::prev(sections_.end());
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = it->lines.end();
    // Steps back over trailing blank lines only; a comment line ends the search, so the new key
    // goes after it.
    while (pos != it->lines.begin() && std::prev(pos)->key.empty() &&
           TrimBlanks(std::prev(pos)->raw).empty())
        --pos;
    Line l = NewLine(std::string(key) + "=" + value);
    l.key = std::string(key);
    l.valueBegin = key.size() + 1;
    l.valueEnd = l.raw.size();
    l.value = std::move(value);
    // A last line without a line end now has lines after it.
    if (pos == it->lines.end() && pos != it->lines.begin() && std::prev(pos)->eol.empty())
        std::prev(pos)->eol = eol_;
    it->lines.insert(pos, std::move(l));
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Removes every section of this name, whatever its case, with its header and lines; the preamble
// stays.
void IniDocument::EraseSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
}

} // namespace zyn
