#include "settings/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zyn {
namespace fs = std::filesystem;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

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
    if (base == 16 && !negative) return static_cast<int>(static_cast<unsigned>(value));
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::size_t Utf8Length(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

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

std::string ReadTextFile(const fs::path& file) {
    const auto fail = [&file](const std::string& why) {
        throw SettingsError("Cannot read the file \"" + file.string() + "\": " + why);
    };
    std::error_code ec;
    if (fs::is_directory(file, ec)) fail("it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(std::strerror(errno));
    std::ostringstream text;
    // An empty file leaves the stream's failbit set without being an error.
    if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
    if (in.bad() || !text) fail("reading failed");
    return text.str();
}

IniDocument IniDocument::Load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    return Parse(ReadTextFile(file));
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    std::vector<Line>* target = &doc.preamble_;
    for (const std::string_view raw : SplitLines(text)) {
        const std::string_view line = TrimBlanks(raw);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            doc.sections_.push_back(
                {std::string(TrimBlanks(line.substr(
                     1, close == std::string_view::npos ? std::string_view::npos : close - 1))),
                 {}});
            target = &doc.sections_.back().lines;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (line.empty() || line.front() == ';' || line.front() == '#' ||
            eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)).empty()) {
            target->push_back({{}, {}, std::string(raw)});
            continue;
        }
        target->push_back({std::string(TrimBlanks(line.substr(0, eq))),
                           std::string(TrimBlanks(line.substr(eq + 1))),
                           {}});
    }
    return doc;
}

std::string IniDocument::Text() const {
    std::string out;
    auto put = [&out](const Line& l) {
        out += l.key.empty() ? l.raw : l.key + "=" + l.value;
        out += '\n';
    };
    for (const Line& l : preamble_) put(l);
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\n";
        for (const Line& l : s.lines) put(l);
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
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace

void IniDocument::Save(const fs::path& file) const {
    const auto fail = [&file](const std::string& why) {
        throw SettingsError("Cannot save the file \"" + file.string() + "\": " + why);
    };
    std::error_code ec;
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) fail(ec.message());
    }
    std::random_device rd;
    const fs::path temp = file.string() + ".tmp" + std::to_string(rd() % 1000000);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) fail(std::strerror(errno));
        const std::string text = Text();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            fail("writing failed (disk full?)");
        }
    }
    if (!FlushToDisk(temp)) {
        fs::remove(temp, ec);
        fail("flushing to disk failed");
    }
    fs::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fail(ec.message());
    }
}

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

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return EqualsIgnoringCase(n, s.name); }))
            names.push_back(s.name);
    }
    return names;
}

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

int IniDocument::ReadInteger(std::string_view section, std::string_view key, int def) const {
    if (const Line* l = Find(section, key)) return ParseInteger(l->value).value_or(def);
    return def;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view rawValue) {
    // A line break would end the line and let the rest read as other keys.
    std::string value(rawValue);
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    for (Section& s : sections_) {
        if (!EqualsIgnoringCase(s.name, section)) continue;
        for (Line& l : s.lines) {
            if (!l.key.empty() && EqualsIgnoringCase(l.key, key)) {
                l.value = std::string(TrimBlanks(value));
                return;
            }
        }
    }
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
    if (it == sections_.end()) {
        sections_.push_back({std::string(section), {}});
        it = std::prev(sections_.end());
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = it->lines.end();
    while (pos != it->lines.begin() && std::prev(pos)->key.empty() &&
           TrimBlanks(std::prev(pos)->raw).empty())
        --pos;
    it->lines.insert(pos, Line{std::string(key), std::string(TrimBlanks(value)), {}});
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniDocument::EraseSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
}

} // namespace zyn
