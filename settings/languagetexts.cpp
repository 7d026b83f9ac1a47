/*
 * Loads a language texts file into two views built from the same text by OpenText: an IniDocument
 * for lookups by section and key, and a flat key list that ignores sections. Open locates the file
 * and Close empties both views and clears the open flag, so the views never hold texts of two
 * files at once.
 */
#include "settings/languagetexts.h"

#include "calc/resources.h"

namespace zyn {
namespace fs = std::filesystem;

namespace {

// Only a matching pair is removed: a lone quote stays, and a value of two quotes becomes empty.
std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

std::unordered_map<std::string, std::string> ReadKeyList(std::string_view text) {
    std::unordered_map<std::string, std::string> keys;
    for (const std::string_view line : SplitLines(text)) {
        // Section headers and lines without "=" are skipped; the section a key belongs to is not
        // kept.
        if (line.empty() || line.front() == '[') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The value is cut to 100 characters before its quotes are removed. The key is trimmed and
        // upper-cased, so "Title" and "TITLE" in different sections share one entry and the later
        // line wins.
        const std::string_view value = Utf8Prefix(line.substr(eq + 1), 100);
        keys[UpperAscii(TrimBlanks(line.substr(0, eq)))] = std::string(StripQuotes(value));
    }
    return keys;
}

void LanguageTexts::Open(const fs::path& programDir, std::string_view code) {
    // Closing first means a missing file leaves no texts of the previous language behind.
    Close();
    const std::string relative = "Language/" + std::string(code) + ".INI";
    const auto file = FindFileIgnoringCase(programDir, relative);
    if (!file) return;
    OpenText(ReadTextFile(*file));
}

void LanguageTexts::OpenText(std::string_view text) {
    doc_ = IniDocument::Parse(text);
    keys_ = ReadKeyList(text);
    open_ = true;
}

void LanguageTexts::Close() {
    doc_ = {};
    keys_.clear();
    open_ = false;
}

std::string LanguageTexts::NamedText(std::string_view section, std::string_view key,
                                     std::string_view def) const {
    const auto value = doc_.Get(section, key);
    if (!value) return std::string(def);
    return std::string(StripQuotes(*value));
}

std::string LanguageTexts::KeyText(std::string_view key, std::string_view def) const {
    const auto it = keys_.find(UpperAscii(key));
    return it == keys_.end() ? std::string(def) : it->second;
}

// Looks in the key list only, so a key in any section counts.
bool LanguageTexts::HasKey(std::string_view key) const { return keys_.contains(UpperAscii(key)); }

} // namespace zyn
